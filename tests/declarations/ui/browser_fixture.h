#pragma once
// The declaration browser opened on a fixture installation, with lookups of
// its controls by their names.

#include "declarations/declaration_fixture.h"
#include "declarations/ui/frm_lista_ddjj.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace kivar::test {

struct BrowserFixture : ::testing::Test, DeclarationFixture {
    std::unique_ptr<frmListaDDJJ> form;

    void open(int nroReg, const QString& kind)
    {
        form = std::make_unique<frmListaDDJJ>(ctx);
        ASSERT_TRUE(form->prepare({nroReg, "Régimen", kind}))
            << notifier.last().toStdString();
    }
    template <typename T> T* find(const QString& name) { return form->findChild<T*>(name); }
    QPushButton* button(int i) { return find<QPushButton>(QStringLiteral("cmdMant(%1)").arg(i)); }
    // The tree node with that key, or null.
    QTreeWidgetItem* node(const QString& key)
    {
        for (QTreeWidgetItemIterator it(find<QTreeWidget>("tvwDatos")); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
        return nullptr;
    }
};

} // namespace kivar::test
