#pragma once
// TStatusBar: a status bar of fixed panels, each a sunken text field. The
// panels' texts are published as one list, "Panels", so that language
// packages ("Panels_2") and the code-page conversion reach them like any
// other list of texts. Panel n is the label named "Panel<n>".

#include <QList>
#include <QStatusBar>
#include <QStringList>

class QLabel;

class TStatusBar : public QStatusBar {
    Q_OBJECT
    Q_PROPERTY(QStringList Panels READ Panels WRITE SetPanels)

public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // Adds a panel at least `width` pixels wide; a stretching panel takes
    // the room the others leave.
    QLabel* AddPanel(const QString& text, int width, bool stretch = false);
    int PanelCount() const { return int(m_panels.size()); }
    // The panel at `index`, or none.
    QLabel* Panel(int index) const;

    QStringList Panels() const;
    // Sets the texts of the panels that exist; extra texts are ignored.
    void SetPanels(const QStringList& texts);

private:
    QList<QLabel*> m_panels;
};
