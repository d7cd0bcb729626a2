// The liquidation windows open at the size their widest state needs, whole on
// the screen, and "Mod" neither widens them nor cuts a control.

#include "liquidation/ui/frm_liq_int.h"
#include "liquidation/ui/frm_liq_multa.h"
#include "../liquidation_fixture.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

struct LiquidationWindowSize : ::testing::Test, LiquidationFixture {
    // The window as it opens: on the screen, with the room its layout asks
    // for (as much as the screen has); after "M" the same.
    template <class Form>
    void fitsInEveryState(Form& form)
    {
        form.show();
        QApplication::processEvents();
        const QRect opened = form.geometry();
        const QRect free = form.screen()->availableGeometry();
        EXPECT_TRUE(free.contains(opened)) << form.objectName().toStdString();
        EXPECT_GE(form.width(), std::min(form.sizeHint().width(), free.width() - 8));  // less a frame
        EXPECT_GE(form.height(), std::min(form.sizeHint().height(), free.height() - 32));  // and a title bar
        form.accion("M");
        QApplication::processEvents();
        EXPECT_EQ(form.geometry(), opened) << form.objectName().toStdString();  // no wider for the buttons it swaps
        EXPECT_GE(form.width(), form.minimumSizeHint().width());
        EXPECT_GE(form.width(), std::min(form.sizeHint().width(), free.width() - 8));
        form.accion("C");
    }
};

} // namespace

TEST_F(LiquidationWindowSize, InterestAndFineWindowsFitInEveryState)
{
    {
        frmLiqInt form(ctx);
        ASSERT_TRUE(form.prepare({"Liquidación de intereses y recargos", kMensual, "Régimen mensual", "ret", true}));
        fitsInEveryState(form);
    }
    {
        frmLiqMulta form(ctx);
        ASSERT_TRUE(form.prepare({"Liquidación de multas", kMensual, "Régimen mensual", "ret", true}));
        fitsInEveryState(form);
    }
}

