#pragma once
// A test with a fresh, empty application database open in exclusive mode.

#include "store/data_session.h"
#include "support/temp_installation.h"

#include <gtest/gtest.h>

namespace kivar::test {

struct AppDbTest : ::testing::Test {
    TempInstallation inst;
    DataSession db;
    void SetUp() override
    {
        DataSession::Create(inst.path("kivar.db"), kPassword, DatabaseKind::App);
        ASSERT_EQ(db.Open(inst.path("kivar.db"), kPassword, true, false), 0);
    }
};

} // namespace kivar::test
