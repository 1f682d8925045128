/*
 * Builds the status bar panel by panel. Each AddPanel appends a sunken label, and Panels and
 * SetPanels read and write their texts in the order the panels were added.
 */
#include "controls/StatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

QLabel* TStatusBar::AddPanel(const QString& text, int width, bool stretch)
{
    auto* panel = new QLabel(text, this);
    // The name uses the count before appending, so the first panel is "Panel0" and the second is
    // "Panel1".
    panel->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
    panel->setMinimumWidth(width);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // A stretching panel takes only the room left over, so the others
    // keep their whole texts.
    if (stretch) panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addPermanentWidget(panel, stretch ? 1 : 0);
    m_panels.append(panel);
    return panel;
}

QLabel* TStatusBar::Panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

QStringList TStatusBar::Panels() const
{
    QStringList texts;
    for (const QLabel* panel : m_panels) texts.append(panel->text());
    return texts;
}

void TStatusBar::SetPanels(const QStringList& texts)
{
    // Two texts for three panels change only the first two panels.
    for (int i = 0; i < m_panels.size() && i < texts.size(); ++i) m_panels[i]->setText(texts[i]);
}
