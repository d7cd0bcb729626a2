// Closing the main window: every form of its work area leaves first as its
// "Canc" or "Salir" would; a form that keeps the user keeps the program open,
// and once the shutdown begins it goes through.

#include "agent/ui/frm_datos_emp.h"
#include "declarations/declaration_fixture.h"
#include "shell/ui/form_base.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/form_registry.h"
#include "shell/ui/mdi.h"
#include "store/ui/form_kit_ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kivar;
using namespace kivar::test;

namespace {

enum class Edicion { Viendo = 0, Editando = 1 };

// A form whose "Canc" asks before it drops the edit.
class AskingForm : public FormBase<Edicion> {
public:
    explicit AskingForm(RunContext& ctx) : FormBase(ctx, nullptr)
    {
        auto* buttons = new QVBoxLayout(this);
        FormKit::CreateButtonArray(this, buttons,
                                   {{"Mod", nullptr, ";ACC=M;ENABLED=0;VISIBLE=0;"},
                                    {"Acep", nullptr, ";ACC=O;ENABLED=1;VISIBLE=1;"},
                                    {"Canc", nullptr, ";ACC=C;ENABLED=1;VISIBLE=1;"},
                                    {"Salir", nullptr, ";ACC=S;ENABLED=0;VISIBLE=0;"}},
                                   [this](QPushButton* b) { accion(FormKit::actionOf(b)); });
        initForm(Edicion::Viendo);
    }
    void accion(const QString& code)
    {
        if (code == QLatin1String("M")) setState(Edicion::Editando);
        else if (code == QLatin1String("C") && ctx_.notify().Confirm(QStringLiteral("¿Descarta los cambios?")))
            setState(Edicion::Viendo);
        else if (code == QLatin1String("S")) accept();
    }
    using FormBase::estado;
};

struct MainWindowClose : ::testing::Test, DeclarationFixture {
    FormRegistry registry;
    std::unique_ptr<QtFormLauncher> forms;
    MDI mdi{ctx};

    MainWindowClose()
    {
        registerAgentForms(registry);
        forms = std::make_unique<QtFormLauncher>(ctx, registry);
        mdi.show();
    }
};

} // namespace

TEST_F(MainWindowClose, AnAgentDataEditIsCancelledByTheFormBeforeTheShutdown)
{
    forms->open<AgentDataForm>();
    QPointer<frmDatosEmp> form = mdi.findChild<frmDatosEmp*>();
    ASSERT_TRUE(form);
    actionButton(form, QStringLiteral("M"))->click();
    ASSERT_EQ(form->estado(), frmDatosEmp::Estado::Edicion);
    auto* entry = form->findChild<QLineEdit*>(QStringLiteral("txtNombre"));
    ASSERT_NE(entry, nullptr);
    const QString stored = entry->text();
    entry->setText(QStringLiteral("Cambio sin guardar"));

    EXPECT_TRUE(mdi.close());
    EXPECT_TRUE(mdi.shutdownDone());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->estado(), frmDatosEmp::Estado::Consulta);  // its "Cancelar" ran
    EXPECT_EQ(entry->text(), stored);
}

TEST_F(MainWindowClose, AFormWhoseQuestionIsAnsweredNoKeepsTheProgramOpen)
{
    forms->open<AgentDataForm>();
    auto* asking = new AskingForm(ctx);
    asking->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> sub = mdi.area()->addSubWindow(asking);
    sub->show();
    asking->accion(QStringLiteral("M"));
    ASSERT_EQ(asking->estado(), Edicion::Editando);
    QMdiSubWindow* agentData = qobject_cast<QMdiSubWindow*>(mdi.findChild<frmDatosEmp*>()->parentWidget());
    mdi.area()->setActiveSubWindow(agentData);

    notifier.answers = {false};
    EXPECT_FALSE(mdi.close());
    EXPECT_FALSE(mdi.shutdownDone());
    EXPECT_TRUE(mdi.isVisible());
    EXPECT_TRUE(ctx.appDb.IsOpen());
    ASSERT_TRUE(sub);
    EXPECT_EQ(asking->estado(), Edicion::Editando);  // what was typed is still there
    EXPECT_EQ(mdi.area()->activeSubWindow(), sub.data());  // brought forward
    EXPECT_EQ(notifier.texts().count(QStringLiteral("¿Descarta los cambios?")), 1);

    // Answered yes, the edit goes, the form leaves through its "Salir" and the program ends.
    notifier.answers = {true};
    EXPECT_TRUE(mdi.close());
    EXPECT_TRUE(mdi.shutdownDone());
    EXPECT_FALSE(ctx.appDb.IsOpen());
}
