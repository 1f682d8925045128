#pragma once
// A presenter for tests: records every message and modal window, answers
// messages from a queue and hands each modal window to a scripted handler.
// With nothing queued, a message is answered by its default (or first)
// button and a modal window is cancelled.

#include "platform/core/Presenter.h"

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

namespace qx {

class ScriptedPresenter : public Presenter {
public:
    using ModalHandler = std::function<int(QWidget* window)>;

    // Queues the result for the next message.
    void answer(int modalResult) { m_answers.push_back(modalResult); }
    // Queues the handler for the next modal window; its return value is the
    // window's modal result.
    void onModal(ModalHandler handler) { m_modalHandlers.push_back(std::move(handler)); }

    const QList<MessageRequest>& messages() const { return m_messages; }
    QStringList messageTexts() const;
    const QList<QString>& modalWindows() const { return m_modalWindows; }  // object names
    const QList<QPair<QString, QString>>& executed() const { return m_executed; }
    void clear();

    int showMessage(const MessageRequest& request) override;
    int showModal(QWidget* window) override;
    bool shellExecute(const QString& verb, const QString& path) override;

    // The result a person pressing Enter would give.
    static int defaultAnswer(const MessageRequest& request);

private:
    QList<MessageRequest> m_messages;
    QList<QString> m_modalWindows;
    QList<QPair<QString, QString>> m_executed;
    std::deque<int> m_answers;
    std::deque<ModalHandler> m_modalHandlers;
};

// Installs a scripted presenter for the life of the guard (tests).
class ScopedScriptedPresenter {
public:
    ScopedScriptedPresenter();
    ~ScopedScriptedPresenter();
    ScriptedPresenter* operator->() { return m_presenter.get(); }
    ScriptedPresenter& operator*() { return *m_presenter; }

private:
    std::shared_ptr<ScriptedPresenter> m_presenter;
};

}  // namespace qx
