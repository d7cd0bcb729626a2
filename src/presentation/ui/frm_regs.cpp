/*
 * Lists the agent's registered regimes in an upper tree and, for the one selected, its kinds of
 * work in a lower tree, from which the matching windows open. Every node carries a key, and the
 * keys, not the texts, decide what it stands for. The upper tree is built once per prepare(),
 * while the lower one is rebuilt from the database after a selection, a click, a return to the
 * window or a closed form. The actions of both trees take their regime from the upper selection
 * through regimenSeleccionado().
 */
#include "presentation/ui/frm_regs.h"

#include "shell/declaration_forms.h"
#include "liquidation/liquidation_forms.h"
#include "presentation/regime_chooser.h"
#include "presentation/ui/tree_pictures.h"
#include "shell/ui/shell_widgets.h"
#include "store/ui/form_kit_ui.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kivar {

namespace {
// The key of the root in both trees; the next two mark the groups of the upper tree and the last
// three the leaves of the lower one.
const QString kMain = QStringLiteral("main");
const QString kAgRet = QStringLiteral("agRet");
const QString kAgPer = QStringLiteral("agPer");
const QString kDep = QStringLiteral("dep");
const QString kLiqInt = QStringLiteral("liqInt");
const QString kLiqMul = QStringLiteral("liqMul");

bool isFolderKey(const QString& key) { return key == kMain || key == kAgRet || key == kAgPer; }

QTreeWidget* makeTree(const QString& name, QWidget* parent)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setColumnCount(1);
    tree->header()->hide();
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click opens the node's window, so it must not also fold or unfold the branch.
    tree->setExpandsOnDoubleClick(false);
    return tree;
}
} // namespace

frmRegs::frmRegs(RunContext& ctx, QWidget* parent) : FormBase(ctx, parent)
{
    setObjectName(QStringLiteral("frmRegs"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 1);

    tvwDatos_ = makeTree(QStringLiteral("tvwDatos"), this);
    left->addWidget(tvwDatos_, 3);
    fmeDatosReg_ = new QGroupBox(QStringLiteral("Datos"), this);
    fmeDatosReg_->setObjectName(QStringLiteral("fmeDatosReg"));
    tvwDatos2_ = makeTree(QStringLiteral("tvwDatos2"), fmeDatosReg_);
    (new QVBoxLayout(fmeDatosReg_))->addWidget(tvwDatos2_);
    left->addWidget(fmeDatosReg_, 2);

    auto* buttons = new QVBoxLayout;
    root->addLayout(buttons);
    cmdSalir_ = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir_->setObjectName(QStringLiteral("cmdMant(6)"));
    cmdSalir_->setProperty("tag", QStringLiteral(";ACC=S;ENABLED=0;VISIBLE=0;CAN=;"));
    // Keeps Enter from pressing Salir by default.
    cmdSalir_->setAutoDefault(false);
    buttons->addWidget(cmdSalir_);
    buttons->addStretch(1);
    connect(cmdSalir_, &QPushButton::clicked, this, [this] {
        const QString code = FormKit::actionOf(cmdSalir_);
        if (code == QLatin1String("S") || code == QLatin1String("C")) reject();
    });

    for (QTreeWidget* tree : {tvwDatos_, tvwDatos2_}) {
        tree->installEventFilter(this);
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, tree] { abrirDesde(tree); });
        connect(tree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) {
            // The key alone is not enough: the lower tree's root also has the main key but shows
            // "detalle", and testing the picture leaves it alone.
            if (isFolderKey(nodeKey(item)) && nodePicture(item) == QLatin1String("cerrada"))
                setNodePicture(item, QStringLiteral("abierta"));
        });
        connect(tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
            if (isFolderKey(nodeKey(item)) && nodePicture(item) == QLatin1String("abierta"))
                setNodePicture(item, QStringLiteral("cerrada"));
        });
    }
    connect(tvwDatos_, &QTreeWidget::itemSelectionChanged, this, &frmRegs::refrescarInferior);
    // A click on the regime already selected changes no selection, so this second connection is
    // what reads its data again.
    connect(tvwDatos_, &QTreeWidget::itemClicked, this, &frmRegs::refrescarInferior);
    resize(560, 460);
    initForm(Estado::Unico);
    FormKit::SetButtonPictures(QList<QAbstractButton*>{cmdSalir_});
}

// The upper tree comes first, because the lower one is filled from its selection and hidden when
// there is none.
void frmRegs::prepare(const Contract::Args& args)
{
    setWindowTitle(args.titulo);
    centrarFormulario(this, 2, 2);
    armarArbol();
    refrescarInferior();
}

RegimeChooserForm::Result frmRegs::ejecutar(const Contract::Args& args)
{
    prepare(args);
    exec();
    return {};
}

QTreeWidgetItem* frmRegs::addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& key,
                                  const QString& text, const QString& picture)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, kNodeKeyRole, key);
    setNodePicture(node, picture);
    return node;
}

void frmRegs::armarArbol()
{
    // Each step stands alone: a query that fails leaves its branch out.
    tvwDatos_->hide();
    {
        // Clearing the tree can change the selection, which would run refrescarInferior() on a
        // tree being emptied. The block ends before the new nodes are added, so expanding them
        // still changes their pictures.
        const QSignalBlocker block(tvwDatos_);
        tvwDatos_->clear();
    }
    QTreeWidgetItem* root = addNode(tvwDatos_, nullptr, kMain, RegimeChooserText::root, QStringLiteral("cerrada"));
    const struct {
        bool retention;
        const QString& key;
        const QString& text;
    } groups[] = {
        {true, kAgRet, RegimeChooserText::retentionGroup},
        {false, kAgPer, RegimeChooserText::perceptionGroup},
    };
    for (const auto& g : groups) {
        try {
            const QList<RegisteredRegime> regimes = regimenesInscriptos(ctx_.appDb, ctx_.agentCuit, g.retention);
            // The group node is created only after the query has returned something, so neither an
            // empty result nor a failure leaves a bare group behind.
            if (regimes.isEmpty()) continue;
            QTreeWidgetItem* group = addNode(tvwDatos_, root, g.key, g.text, QStringLiteral("cerrada"));
            for (const RegisteredRegime& r : regimes) {
                // The key packs the regime number together with its kind; idRegDeClave() and
                // claveEsRetencion() take them apart again when the node is used.
                QTreeWidgetItem* node =
                    addNode(tvwDatos_, group, claveRegimen(r.idReg, g.retention), r.descrip, QStringLiteral("detalle"));
                tvwDatos_->scrollToItem(node);  // makes it visible: its parents open
                group->setExpanded(true);
            }
        } catch (const Error& e) {
            // The loop goes on, so a failure with the retentions does not hide the perceptions.
            tellOnce(e);
        }
    }
    root->setExpanded(true);
    tvwDatos_->show();
}

// Accepts only a leaf below a group whose key yields a regime number; the root, a group or no
// selection gives null. Callers depend on this when they dereference idRegDeClave() and the node's
// parent without testing them again.
QTreeWidgetItem* frmRegs::regimenSeleccionado() const
{
    const QList<QTreeWidgetItem*> selected = tvwDatos_->selectedItems();
    if (selected.isEmpty()) return nullptr;
    QTreeWidgetItem* node = selected.first();
    if (nodeKey(node) == kMain || node->childCount() > 0) return nullptr;
    if (!node->parent() || nodeKey(node->parent()) == kMain) return nullptr;
    if (!idRegDeClave(nodeKey(node))) return nullptr;
    return node;
}

void frmRegs::refrescarInferior()
{
    QTreeWidgetItem* regime = regimenSeleccionado();
    if (!regime) {
        tvwDatos2_->hide();
        return;
    }
    // Rebuilding deletes the old nodes, so a pointer to a lower node must not be used after this
    // method has run.
    tvwDatos2_->clear();
    const QString key = nodeKey(regime);
    const int idReg = *idRegDeClave(key);
    const bool retention = claveEsRetencion(key);
    QTreeWidgetItem* root = addNode(tvwDatos2_, nullptr, kMain, regime->text(0), QStringLiteral("detalle"));
    root->setExpanded(true);
    // Starts empty and is replaced only if the query succeeds. The three nodes are added either
    // way, so the windows can still be opened after a failure.
    RegimeWork work;
    try {
        work = trabajoDelRegimen(ctx_.appDb, ctx_.agentCuit, idReg, retention);
    } catch (const Error& e) {
        tellOnce(e);  // shown as without data
    }
    addNode(tvwDatos2_, root, kDep,
            RegimeChooserText::depositPrefix + (retention ? QStringLiteral("retención") : QStringLiteral("percepción")),
            imagenTrabajo(work.deposits));
    addNode(tvwDatos2_, root, kLiqInt, RegimeChooserText::interest, imagenTrabajo(work.interest));
    addNode(tvwDatos2_, root, kLiqMul, RegimeChooserText::fines, imagenTrabajo(work.fines));
    root->setExpanded(true);
    tvwDatos2_->show();
}

// Enter on either tree does the same as a double click. Returning true consumes the key, so the
// dialog does not act on it as well.
bool frmRegs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == tvwDatos_ || watched == tvwDatos2_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            abrirDesde(static_cast<QTreeWidget*>(watched));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRegs::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // This event comes on losing activation too, hence the second test. On return the marks are
    // read again, since another window may have changed the data.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refrescarInferior();
}

void frmRegs::abrirDesde(QTreeWidget* tree)
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    // The selected node goes before the current one, as the keyboard can leave a node current
    // without selecting it.
    QTreeWidgetItem* node = selected.isEmpty() ? tree->currentItem() : selected.first();
    if (!node || node->childCount() > 0) return;
    if (tree == tvwDatos_) {
        // A root without groups has no children and so passes the test above; its key stops it
        // here.
        if (nodeKey(node) == kMain || !node->parent() || nodeKey(node->parent()) == kMain) return;
        abrirDeclaraciones();
        return;
    }
    // The key is copied because the calls below rebuild the lower tree and delete this node.
    const QString key = nodeKey(node);
    if (key == kDep) abrirDeclaraciones();
    else if (key == kLiqInt) abrirIntereses();
    else if (key == kLiqMul) abrirMultas();
}

namespace {
// Takes the kind from the group above the regime: "agRet" gives "ret", anything else "per". The
// node must have a parent, which regimenSeleccionado() guarantees.
QString kindOf(const QTreeWidgetItem* regime)
{
    return nodeKey(regime->parent()) == QLatin1String("agRet") ? QStringLiteral("ret") : QStringLiteral("per");
}
} // namespace

// Serves a regime in the upper tree and the deposit node in the lower one; both lead to the same
// browser for the selected regime.
void frmRegs::abrirDeclaraciones()
{
    QTreeWidgetItem* regime = regimenSeleccionado();
    if (!regime) return;
    ctx_.launcher->open<DeclarationBrowserForm>({*idRegDeClave(nodeKey(regime)), regime->text(0), kindOf(regime)});
    // Work done in the browser may have added or removed data, so the marks are read again once
    // the launcher returns.
    refrescarInferior();
}

void frmRegs::abrirIntereses()
{
    QTreeWidgetItem* regime = regimenSeleccionado();
    if (!regime) return;
    // The window's title is a text of its own, different from the node's, and the regime's name is
    // passed beside it.
    ctx_.launcher->open<InterestLiquidationForm>(
        {RegimeChooserText::interestTitle, *idRegDeClave(nodeKey(regime)), regime->text(0), kindOf(regime), true});
    refrescarInferior();
}

void frmRegs::abrirMultas()
{
    QTreeWidgetItem* regime = regimenSeleccionado();
    if (!regime) return;
    // Here the node's own text serves as the window's title as well.
    ctx_.launcher->open<FineLiquidationForm>(
        {RegimeChooserText::fines, *idRegDeClave(nodeKey(regime)), regime->text(0), kindOf(regime), true});
    refrescarInferior();
}

} // namespace kivar
