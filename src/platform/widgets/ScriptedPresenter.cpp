/*
 * Implements the test presenter. showMessage and showModal log each call and take the next item
 * from the queues that answer() and onModal() fill. When a queue is empty they fall back to a
 * default, and shellExecute only records its arguments and reports success. The scoped guard
 * installs its own presenter on construction and removes it on destruction.
 */
#include "platform/widgets/ScriptedPresenter.h"

#include <QWidget>

namespace qx {

QStringList ScriptedPresenter::messageTexts() const
{
    QStringList texts;
    for (const MessageRequest& m : m_messages) texts << m.text;
    return texts;
}

void ScriptedPresenter::clear()
{
    m_messages.clear();
    m_modalWindows.clear();
    m_executed.clear();
    m_answers.clear();
    m_modalHandlers.clear();
}

// An explicit default result wins. Otherwise the first button found in this fixed order decides,
// so mbYes|mbNo gives mrYes and mbOK|mbCancel gives mrOk; with none of these buttons set the
// answer is mrOk.
int ScriptedPresenter::defaultAnswer(const MessageRequest& request)
{
    if (request.defaultResult != mrNone) return request.defaultResult;
    static const QPair<DialogButton, int> order[] = {
        {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},   {mbCancel, mrCancel},   {mbAbort, mrAbort},
        {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}};
    for (const auto& [button, result] : order)
        if (request.buttons & button) return result;
    return mrOk;
}

int ScriptedPresenter::showMessage(const MessageRequest& request)
{
    m_messages.append(request);
    if (m_answers.empty()) return defaultAnswer(request);
    int result = m_answers.front();
    m_answers.pop_front();
    return result;
}

int ScriptedPresenter::showModal(QWidget* window)
{
    // A null window is logged as an empty name, so the log still holds one entry per call.
    m_modalWindows.append(window ? window->objectName() : QString());
    if (m_modalHandlers.empty()) return mrCancel;
    ModalHandler handler = std::move(m_modalHandlers.front());
    m_modalHandlers.pop_front();
    return handler(window);
}

bool ScriptedPresenter::shellExecute(const QString& verb, const QString& path)
{
    m_executed.append({verb, path});
    return true;
}

ScopedScriptedPresenter::ScopedScriptedPresenter() : m_presenter(std::make_shared<ScriptedPresenter>())
{
    setPresenter(m_presenter);
}

ScopedScriptedPresenter::~ScopedScriptedPresenter()
{
    setPresenter(nullptr);
}

}  // namespace qx
