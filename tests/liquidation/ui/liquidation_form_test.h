#pragma once
// A liquidation window under test: its controls found by name, a label's
// text, and a button pressed by its caption.

#include "liquidation/liquidation_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace kivar::test {

template <class Form>
struct LiquidationFormTest : ::testing::Test, LiquidationFixture {
    std::unique_ptr<Form> form;

    template <typename T> T* find(const char* name) { return form->template findChild<T*>(QString::fromUtf8(name)); }
    QString text(const char* label) { return find<QLabel>(label)->text(); }
    void click(const char* caption)
    {
        for (auto* b : form->template findChildren<QPushButton*>())
            if (QString(b->text()).remove(QLatin1Char('&')) == QString::fromUtf8(caption)) return b->click();
        FAIL() << caption;
    }
    // A label shows "&" as itself unless it has a buddy.
    void expectAccessKeysUnderlined() const
    {
        for (const QLabel* l : form->template findChildren<QLabel*>()) {
            if (QString(l->text()).remove("&&").contains('&')) {
                EXPECT_NE(l->buddy(), nullptr) << l->objectName().toStdString() << ": " << l->text().toStdString();
            }
        }
    }
};

} // namespace kivar::test
