/*
 * Finds a form's code-page converter and passes design texts through it.
 */
#include "forms/framework/QXDialogConverter.h"

#include "forms/framework/QXForm.h"
#include "lang/CodeConverter.h"
#include "platform/core/Component.h"

// Looks first at a framework form's QxConverter field, then at an owned component named
// QxConverter, then at any descendant of that name. Returns null when it finds none.
TCodeConverter* FormConverter(const QObject* form)
{
    if (!form) return nullptr;
    if (const auto* framework = qobject_cast<const TQXForm*>(form); framework && framework->QxConverter)
        return framework->QxConverter;
    if (auto* owned = qobject_cast<TCodeConverter*>(qx::findComponent(form, QStringLiteral("QxConverter"))))
        return owned;
    return form->findChild<TCodeConverter*>(QStringLiteral("QxConverter"));
}

QString DialogText(const QObject* form, const QString& designText)
{
    const TCodeConverter* converter = FormConverter(form);
    return converter ? converter->DesignToUIText(designText) : designText;
}
