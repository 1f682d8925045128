/*
 * Replaces a grid's horizontal header with one that can tint a title and draw a sort arrow on it,
 * and passes title clicks on to the grid. The form sets OnCalcTitleAttributes and
 * OnCalcTitleImage. For each section, paintSection asks both handlers about that column's field,
 * draws the ordinary section, and then draws the colour and the arrow over it. Install copies the
 * old header's visibility, sizing, movability and palette so the new header looks like the old
 * one.
 */
#include "forms/single/SingleGridTitles.h"

#include "controls/FDBGrid.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/dataset/Field.h"

#include <QPainter>
#include <QPolygon>

TSingleGridTitles::TSingleGridTitles(TFDBGrid* grid) : TGridTitleRow(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("gdHeadTitles"));
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &TGridTitleRow::titleClicked, this,
            qx::guardedSlot(QStringLiteral("TitleButtonClick"), [this](int column) { TitleClicked(column); }));
}

void TSingleGridTitles::TitleClicked(int column)
{
    // Nothing happens without a handler, or when the column has no field.
    if (!m_grid->OnTitleButtonClick) return;
    if (qx::Field* field = m_grid->GetField(column)) m_grid->OnTitleButtonClick(m_grid, field->fieldName());
}

TSingleGridTitles* TSingleGridTitles::Install(TFDBGrid* grid)
{
    QHeaderView* old = grid->horizontalHeader();
    auto* titles = new TSingleGridTitles(grid);
    titles->setHidden(old->isHidden());
    // The resize mode of section 0 alone becomes the whole new header's mode.
    titles->setSectionResizeMode(old->sectionResizeMode(0));
    titles->setSectionsMovable(old->sectionsMovable());
    titles->setMinimumSectionSize(old->minimumSectionSize());
    titles->setDefaultSectionSize(old->defaultSectionSize());
    titles->setPalette(old->palette());
    grid->setHorizontalHeader(titles);
    return titles;
}

QImage TSingleGridTitles::SortImage(int imageIndex)
{
    // A small dark triangle: pointing up for ascending, down for descending.
    QImage image(9, 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(64, 64, 64));
    const QPolygon up{QPoint(4, 0), QPoint(8, 5), QPoint(0, 5)};
    const QPolygon down{QPoint(0, 0), QPoint(8, 0), QPoint(4, 5)};
    // Any index other than 1 gives the up arrow.
    painter.drawPolygon(imageIndex == 1 ? down : up);
    return image;
}

void TSingleGridTitles::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    qx::Field* field = m_grid->GetField(logicalIndex);
    // An invalid QColor means no tint; a handler sets a valid colour to tint the title.
    QColor color;
    if (field && OnCalcTitleAttributes) OnCalcTitleAttributes(m_grid, field, color);
    // -1 means no arrow; a handler sets 0 or 1.
    int imageIndex = -1;
    if (field && OnCalcTitleImage) OnCalcTitleImage(m_grid, field, imageIndex);

    painter->save();
    // The ordinary section is drawn inside its own save and restore, so its painter state does not
    // reach the overlay.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // When neither handler asked for anything, the ordinary section is all that is drawn.
    if (!color.isValid() && imageIndex < 0) return;

    painter->save();
    if (color.isValid()) {
        // The key colour fills the title inside its border; the caption is
        // written again on top.
        const QRect inner = rect.adjusted(1, 1, -1, -1);
        painter->fillRect(inner, color);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->setFont(font());
        painter->drawText(inner, Qt::AlignCenter,
                          model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString());
    }
    if (imageIndex >= 0) {
        const QImage image = SortImage(imageIndex);
        // The arrow sits 3 pixels in from the right edge and is centred vertically. For the 9 by 6
        // image in a rect with right 99 and centre y 10, it is drawn at (87, 7).
        painter->drawImage(QPoint(rect.right() - image.width() - 3, rect.center().y() - image.height() / 2), image);
    }
    painter->restore();
}
