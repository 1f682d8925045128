#pragma once
// Key preview: a form whose KeyPreview is set sees every key stroke of its
// widgets before they do (its FormKeyDown and FormKeyPress), as the
// designed forms expect. The same application-wide filter keeps the hints
// of a form whose ShowHint is off from showing.

#include <QObject>
#include <QPointer>

class QEvent;
class QKeyEvent;

// What the filter asks of a window; the framework's forms implement it.
class TKeyPreviewWindow {
public:
    // False when the window's ShowHint is off.
    virtual bool ShowsHints() const = 0;
    // Whether the window previews its widgets' keys now.
    virtual bool PreviewsKeys() const = 0;
    // Routes a key event of the window or one of its widgets through the
    // window's preview handlers; true when the key was used.
    virtual bool PreviewKey(QObject* Receiver, QKeyEvent* Event) = 0;

protected:
    ~TKeyPreviewWindow() = default;
};

class TFormKeyPreview : public QObject {
public:
    // Installs the filter on the application once.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    // A key event travels from the focused widget up to its window; only
    // its first receiver is previewed.
    bool isPropagation(const QEvent* event, const QObject* receiver) const;

    const QEvent* m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};
