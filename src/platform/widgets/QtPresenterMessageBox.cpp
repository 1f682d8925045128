/*
 * Turns a MessageRequest into a QMessageBox and a map from each added button to the result it
 * stands for. The kind picks the icon and, when the caption is empty, a translated title. Each
 * flag set in the request adds a button in the order of the button table, with the request's
 * caption or a translated platform one. A missing font falls back to an installed family that
 * covers the requested script.
 */
#include "platform/widgets/QtPresenterMessageBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPushButton>

namespace qx {

namespace {

// Pairs a request flag with the result its button answers, the role that places it in the box, and
// the source text looked up for its default caption.
struct ButtonSpec {
    DialogButton button;
    int result;
    QMessageBox::ButtonRole role;
    const char* caption;
};

// The platform's own captions, used where the request names none.
const ButtonSpec kButtons[] = {
    {mbYes, mrYes, QMessageBox::YesRole, "&Yes"},
    {mbNo, mrNo, QMessageBox::NoRole, "&No"},
    {mbOK, mrOk, QMessageBox::AcceptRole, "OK"},
    {mbCancel, mrCancel, QMessageBox::RejectRole, "Cancel"},
    {mbAbort, mrAbort, QMessageBox::RejectRole, "&Abort"},
    {mbRetry, mrRetry, QMessageBox::AcceptRole, "&Retry"},
    {mbIgnore, mrIgnore, QMessageBox::AcceptRole, "&Ignore"},
    {mbAll, mrAll, QMessageBox::YesRole, "&All"},
    {mbNoToAll, mrNoToAll, QMessageBox::NoRole, "N&o to All"},
    {mbYesToAll, mrYesToAll, QMessageBox::YesRole, "Yes to &All"},
    {mbHelp, mrNone, QMessageBox::HelpRole, "&Help"},
};

QMessageBox::Icon iconOf(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return QMessageBox::Warning;
    case DialogKind::Error: return QMessageBox::Critical;
    case DialogKind::Information: return QMessageBox::Information;
    case DialogKind::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// A request without captions takes the platform's, in the interface language
// where the installed Qt texts have them (an error told by the exception
// barrier names no caption).
QString platformText(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

QString defaultCaption(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return platformText("QMessageBox", "Warning");
    case DialogKind::Error: return platformText("QMessageBox", "Error");
    case DialogKind::Information: return platformText("QMessageBox", "Information");
    case DialogKind::Confirmation: return platformText("QMessageBox", "Confirm");
    // Any other kind takes the application name as its title.
    default: return QApplication::applicationName();
    }
}

void applyFont(QMessageBox& box, const MessageRequest& request)
{
    // Without a font name the box keeps the font it inherits.
    if (request.fontName.isEmpty()) return;
    QFont font = box.font();
    font.setFamily(messageFontFamily(request.fontName, request.fontCharset));
    box.setFont(font);
}

}  // namespace

QString messageFontFamily(const QString& fontName, int charset)
{
    const QStringList installed = QFontDatabase::families();
    // An installed font is used as named, matched without regard to letter case.
    if (installed.contains(fontName, Qt::CaseInsensitive)) return fontName;
    // Only charsets 136 and 134 map to a script. For example, a missing font with charset 134
    // becomes the first installed Simplified Chinese family, and with any other charset the name
    // is kept.
    const auto script = charset == 136   ? QFontDatabase::TraditionalChinese
                        : charset == 134 ? QFontDatabase::SimplifiedChinese
                                         : QFontDatabase::Any;
    if (script != QFontDatabase::Any) {
        const QStringList covering = QFontDatabase::families(script);
        if (!covering.isEmpty()) return covering.first();
    }
    return fontName;
}

BuiltMessageBox buildMessageBox(const MessageRequest& request, QWidget* parent)
{
    BuiltMessageBox built;
    built.box = std::make_unique<QMessageBox>(
        iconOf(request.kind), request.caption.isEmpty() ? defaultCaption(request.kind) : request.caption, request.text,
        QMessageBox::NoButton, parent);
    QMessageBox& box = *built.box;
    applyFont(box, request);
    QPushButton* defaultButton = nullptr;
    for (const ButtonSpec& spec : kButtons) {
        if (!(request.buttons & spec.button)) continue;
        QString caption = request.buttonCaption(spec.button);
        if (caption.isEmpty()) caption = platformText("QPlatformTheme", spec.caption);
        QPushButton* button = box.addButton(caption, spec.role);
        built.results.insert(button, spec.result);
        // The first button whose result equals defaultResult becomes the default; for example, Yes
        // and No with defaultResult mrNo make No the default.
        if (spec.result == request.defaultResult && !defaultButton) defaultButton = button;
    }
    // A request with no known button flag still gets an OK button, which answers mrOk.
    if (built.results.isEmpty()) built.results.insert(box.addButton(QMessageBox::Ok), mrOk);
    // The default button is the only default one and takes the focus first.
    for (QAbstractButton* button : built.results.keys())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(push == defaultButton);
    if (defaultButton) box.setDefaultButton(defaultButton);
    return built;
}

}  // namespace qx
