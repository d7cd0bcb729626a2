// The fine's file number: each word of the heading stands over the box it names.

#include "liquidation/ui/frm_liq_multa.h"
#include "../liquidation_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

// Label4 counts from 0 and txtNroExp from 1, so Label4(2) must read "Número" and stand over
// txtNroExp3.
TEST(FineFileNumberHeading, EachHeadingIsCentredOverItsOwnBox)
{
    LiquidationFixture fx;
    frmLiqMulta form(fx.ctx);
    ASSERT_TRUE(form.prepare({"Liquidación de multas", kMensual, "Régimen mensual", "ret", true}));
    form.show();
    // Widget positions mean something only once the window is shown and its pending layout events
    // have run.
    QApplication::processEvents();

    const char* const palabras[] = {"Caract", "Tipo", "Número", "Año", "Alc", "Doble"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        auto* encabezado = form.findChild<QLabel*>(QStringLiteral("Label4(%1)").arg(i));
        auto* caja = form.findChild<QLineEdit*>(QStringLiteral("txtNroExp%1").arg(i + 1));
        ASSERT_TRUE(encabezado && caja);
        EXPECT_EQ(encabezado->text(), QString::fromUtf8(palabras[i]));
        const QWidget* marco = caja->parentWidget();
        // Both positions are taken in the coordinates of the box's parent, which therefore has to
        // contain the label too.
        const int centro = encabezado->mapTo(marco, QPoint(encabezado->width() / 2, 0)).x();
        const int izquierda = caja->mapTo(marco, QPoint(0, 0)).x();
        EXPECT_GE(centro, izquierda);
        EXPECT_LE(centro, izquierda + caja->width() - 1);
        // A label ending exactly where the box begins passes; one row of overlap fails.
        EXPECT_LT(encabezado->mapTo(marco, QPoint(0, encabezado->height())).y(), caja->mapTo(marco, QPoint(0, 1)).y());
    }
}
