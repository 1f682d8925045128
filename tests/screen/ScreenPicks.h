#pragma once
// How a scripted user answers the look-up windows F2 opens.

#include "platform/core/Presenter.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QLineEdit>
#include <QTreeWidget>

// The look-up window: the filter narrows the list to the text, OK picks.
inline qx::ScriptedPresenter::ModalHandler pickRowStartingWith(const QString& text)
{
    return [text](QWidget* window) {
        if (auto* filter = window->findChild<QLineEdit*>()) filter->setText(text);
        return int(qx::mrOk);
    };
}

// The account tree: the account becomes the current item, OK picks.
inline qx::ScriptedPresenter::ModalHandler chooseAccount(const QString& code)
{
    return [code](QWidget* window) {
        auto* tree = window->findChild<QTreeWidget*>();
        if (!tree) return int(qx::mrCancel);
        const auto items = tree->findItems(code, Qt::MatchStartsWith | Qt::MatchRecursive, 0);
        if (items.isEmpty()) return int(qx::mrCancel);
        tree->setCurrentItem(items.first());
        return int(qx::mrOk);
    };
}
