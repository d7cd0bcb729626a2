#include "support/modal_driver.h"

#include <QMessageBox>
#include <gtest/gtest-spi.h>

namespace {

// A driver waiting for a window that never opens fails the test and closes
// the window that did open, instead of leaving its exec() waiting.
TEST(ModalDriver, AWindowThatNeverComesFailsAndClosesWhatIsOpen)
{
    EXPECT_NONFATAL_FAILURE(
        {
            QDialog other;
            kivar::test::driveNextModal<QMessageBox>([](QMessageBox*) {}, 50);
            EXPECT_EQ(other.exec(), QDialog::Rejected);
        },
        "did not open");
}

} // namespace
