// The helper buttons of the generation and import forms ("examinar ...",
// "Crear carpeta", "Formatear unidad", "Configurar tipo de registro") are no
// Tab stop between entries and Enter on an entry never presses them.

#include "detail/detail_fixture.h"
#include "import/ui/frm_importa.h"
#include "presentation/ui/frm_generar.h"
#include "support/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace kivar;
using namespace kivar::test;

namespace {

// The controls Tab stops at, in order, from the form's first one round to it.
QStringList tabStops(QWidget* form)
{
    QStringList stops;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->isEnabled()) stops << w->objectName();
    return stops;
}

// The form's entries: what Tab stops at, buttons aside.
QList<QWidget*> entriesOf(QWidget* form)
{
    QList<QWidget*> entries;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(form) && w->isEnabled() && !qobject_cast<QAbstractButton*>(w))
            entries << w;
    return entries;
}

} // namespace

TEST(HelperButtons, NoTabStopAndNeverPressedByEnterFromAnEntry)
{
    DetailFixture f;
    f.ctx.setCurrent(f.retMensual, false);
    struct Case {
        std::function<QDialog*()> make;
        int tab;  // the page of tabDestino to show, or -1
        QStringList helpers;
        bool entries = true;  // the import's first view has buttons only
    };
    const QList<Case> cases = {
        {[&] { return new frmGenerar(f.ctx); }, 0, {"cmdFormatear"}},
        {[&] { return new frmGenerar(f.ctx); }, 1, {"cmdExaminar", "cmdCrearCarpeta"}},
        {[&] {
             auto* importa = new frmImporta(f.ctx);
             EXPECT_TRUE(importa->prepare({10})) << f.notifier.last().toStdString();
             return importa;
         }, -1, {"cmdConfigurar"}, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> form(c.make());
        if (c.tab >= 0) form->findChild<QTabWidget*>("tabDestino")->setCurrentIndex(c.tab);
        form->show();
        QApplication::setActiveWindow(form.get());
        const QStringList stops = tabStops(form.get());
        for (const QString& name : c.helpers) {
            SCOPED_TRACE(name.toStdString());
            auto* helper = form->findChild<QPushButton*>(name);
            ASSERT_NE(helper, nullptr);
            helper->setEnabled(true);  // "Formatear unidad" waits for a drive
            EXPECT_FALSE(stops.contains(name)) << stops.join(", ").toStdString();
            EXPECT_FALSE(helper->isDefault());
            const QList<QWidget*> entries = entriesOf(form.get());
            EXPECT_EQ(!entries.isEmpty(), c.entries) << stops.join(", ").toStdString();
            int pressed = 0;
            const auto counting = QObject::connect(helper, &QAbstractButton::pressed, [&] { ++pressed; });
            for (QWidget* entry : entries) {
                entry->setFocus(Qt::TabFocusReason);
                pressKey(entry, Qt::Key_Return);
            }
            QObject::disconnect(counting);
            EXPECT_EQ(pressed, 0);
        }
    }
}
