/*
 * Loads the program's colour conditions from the colour-manager table through the brokers, and
 * uses them to colour the browse grid's cells and the form's other controls. Load gives the
 * controls their saved colours back, reads the XML, builds the components of section "head" with
 * their key and required fields, and saves each non-grid control's current font and colours.
 * PaintCell and RowMessage locate the current main record in the data module's colour dataset by
 * its key fields and read the instruction text stored for a grid or a column. PaintControls
 * applies a colour dataset's texts to controls found by object name, and RestoreColours undoes it
 * from the saved values.
 */
#include "forms/single/SingleColors.h"

#include "query/QueryTexts.h"

#include "data/AnswerRows.h"
#include "data/SingleCD.h"
#include "display/ColorInstruction.h"
#include "display/SingleFieldColors.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "settings/Brokers.h"

#include <QAbstractItemView>
#include <QWidget>

namespace {

// Grids are coloured cell by cell through PaintCell, so saving, restoring and painting controls
// skip every item view.
bool IsGrid(const QWidget* control)
{
    return qobject_cast<const QAbstractItemView*>(control) != nullptr;
}

}  // namespace

TSingleColors::TSingleColors(TSingleColorsHost& Form) : m_form(Form) {}

QString TSingleColors::ReadXml() const
{
    TBrokers* brokers = m_form.Brokers();
    if (!brokers) return {};
    // The program code is upper-cased and passed through QuotedSqlText before it is appended to
    // the statement.
    const QString statement =
        QStringLiteral("SELECT NH003 FROM $$ADMNH WHERE NH001 = ") + QuotedSqlText(brokers->ProgramCode().toUpper());
    const qx::Variant answer =
        brokers->CallCounter(QStringLiteral("SimpleSql"),
                             qx::Variant::array({qx::Variant(statement), qx::Variant(QStringLiteral("NH003")),
                                                 qx::Variant(m_form.ThirdLogin()), qx::Variant(QStringLiteral("N"))}));
    const QList<QStringList> rows = AnswerTexts(answer);
    // Only the first column of the first row is used. No rows, or an empty first row, give an
    // empty string, which Load treats as no colour conditions.
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

void TSingleColors::Load()
{
    // Colours saved by an earlier load are given back before the components that hold them are
    // dropped.
    RestoreColours();
    m_components.reset();
    const QString xml = ReadXml();
    // A program without a row has no colour conditions.
    if (xml.trimmed().isEmpty()) return;
    m_components = TColorComponents::CreateFromXml(QStringLiteral("head"), xml);
    // Key fields are filled only when the data module exists; required fields are always filled.
    if (TdmSingle* dm = m_form.DataModule()) m_components->KeyFields = dm->KeyFields();
    m_components->RequiredFields = m_form.RequiredFields();
    // Saving happens after the new components exist, so the controls' present colours become what
    // RestoreColours returns to.
    SaveColours();
}

void TSingleColors::Clear()
{
    RestoreColours();
    m_components.reset();
}

TColorConditions* TSingleColors::GridConditions()
{
    if (!m_components) return nullptr;
    TColorComponent* grid = m_components->FindByComponent(QStringLiteral("gdHead"), QString());
    // The browse grid's conditions are those of the component named gdHead; without that component
    // the result is null.
    return grid ? &grid->conditions : nullptr;
}

QWidget* TSingleColors::Control(const TColorComponent& Item) const
{
    // An item without a component name has no control. Otherwise the control is the window's child
    // with that object name, searched recursively.
    if (Item.component.isEmpty()) return nullptr;
    return m_form.Window().findChild<QWidget*>(Item.component);
}

// ---------------------------------------------------------------- grid cells

std::optional<QString> TSingleColors::RowInstruction(const QString& FieldName)
{
    TdmSingle* dm = m_form.DataModule();
    // Without a data module or an active colour dataset there is no instruction.
    if (!dm || !dm->cdsMainColor->isActive()) return std::nullopt;
    qx::ClientDataSet& colours = *dm->cdsMainColor;
    const QStringList keys = KeyFieldNames(dm->KeyFields());
    if (keys.isEmpty()) return std::nullopt;
    QList<qx::Variant> values;
    for (const QString& key : keys) values << dm->cdsMain->fieldByName(key)->value();
    // A single key field is located by its plain value, and several by an array. For example, keys
    // A and B with values 1 and 2 locate "A;B" with [1, 2].
    const qx::Variant keyValues = values.size() == 1 ? values.first() : qx::Variant::array(values);
    // When no colour record matches the current keys there is no instruction.
    if (!colours.locate(keys.join(QLatin1Char(';')), keyValues)) return std::nullopt;
    qx::Field* field = colours.findField(FieldName);
    if (!field) return std::nullopt;
    return field->asString();
}

bool TSingleColors::ColumnColouring(const TColorComponent& Item, const QString& GridName,
                                    const QString& CellField) const
{
    TdmSingle* dm = m_form.DataModule();
    // Colouring is by column when the colour dataset has no field named after the grid, or when
    // this item names a column.
    if (!dm->cdsMainColor->findField(GridName) || !Item.column.isEmpty()) return true;
    // Otherwise, a column item of any component for the cell's field also makes it column
    // colouring.
    for (const TColorComponent& other : m_components->Items())
        if (!other.column.isEmpty() && other.column == CellField) return true;
    return false;
}

bool TSingleColors::PaintCell(const QString& GridName, const qx::Field* CellField, QColor& Brush, QFont& Font,
                              QColor& FontColor)
{
    if (!m_components) return true;
    const QString cellField = CellField ? CellField->fieldName() : QString();
    bool painted = true;
    for (const TColorComponent& item : m_components->Items()) {
        if (item.component != GridName) continue;
        try {
            const bool byColumn = ColumnColouring(item, GridName, cellField);
            // In column colouring only the item for this cell's field applies. Row colouring reads
            // the field named after the grid.
            if (byColumn && item.column != cellField) continue;
            const std::optional<QString> text = RowInstruction(byColumn ? item.column : GridName);
            if (!text || text->isEmpty()) continue;
            // Each item starts from the style the previous item left, so later items override
            // earlier ones.
            CellStyle style{Brush, FontColor, Font.bold(), Font.italic()};
            const bool applied = ApplyCellInstruction(*text, style);
            Brush = style.brush;
            FontColor = style.fontColor;
            Font.setBold(style.bold);
            Font.setItalic(style.italic);
            // Once any item fails the result stays false, but the remaining items are still
            // applied.
            painted = painted && applied;
        } catch (const std::exception&) {
            // An exception in one item marks the cell as not fully painted and does not stop the
            // remaining items.
            painted = false;
        }
    }
    return painted;
}

QString TSingleColors::RowMessage(int Row)
{
    TdmSingle* dm = m_form.DataModule();
    const QString grid = QStringLiteral("gdHead");
    if (!m_components || !dm || Row < 0 || Row >= dm->cdsMain->rowCount()) return {};
    try {
        // While the scope lives, the main dataset's fields read Row, so RowInstruction finds that
        // row's keys.
        const qx::ClientDataSet::RowScope scope(*dm->cdsMain, Row);
        const std::optional<QString> text = RowInstruction(grid);
        return text ? InstructionValue(*text, QStringLiteral("msg")) : QString();
    } catch (const std::exception&) {
        return {};  // a hint is no reason to stop the pointer
    }
}

// ---------------------------------------------------------------- controls

// Colours are read from the active group: a control disabled while the
// screen browses shows another, but owns these.
void TSingleColors::SaveColours()
{
    if (!m_components) return;
    for (TColorComponent& item : m_components->Items()) {
        QWidget* control = Control(item);
        if (!control || IsGrid(control)) continue;
        // Only items whose control exists now are saved; the others keep saved unset and are
        // skipped on restore.
        item.savedFont = control->font();
        item.savedFontColor = control->palette().color(QPalette::Active, QPalette::Text);
        item.savedColor = ColorValueOf(control->palette().color(QPalette::Active, QPalette::Base));
        item.saved = true;
    }
}

void TSingleColors::RestoreColours()
{
    if (!m_components) return;
    for (const TColorComponent& item : m_components->Items()) {
        QWidget* control = Control(item);
        if (!control || IsGrid(control) || !item.saved) continue;
        // Only the style flags come back, so the control keeps its current family and size.
        QFont font = control->font();
        font.setBold(item.savedFont.bold());
        font.setItalic(item.savedFont.italic());
        font.setUnderline(item.savedFont.underline());
        font.setStrikeOut(item.savedFont.strikeOut());
        control->setFont(font);
        QPalette palette = control->palette();
        palette.setColor(QPalette::Text, item.savedFontColor);
        palette.setColor(QPalette::Base, ColorOfValue(item.savedColor));
        control->setPalette(palette);
    }
}

void TSingleColors::PaintControls(qx::ClientDataSet& ColourSet)
{
    if (!m_components) return;
    for (const TColorComponent& item : m_components->Items()) {
        QWidget* control = Control(item);
        qx::Field* field = ColourSet.findField(item.name);
        if (!control || IsGrid(control) || !field) continue;
        QFont font = control->font();
        // The style flags are reset first, so no bold or italic from an earlier record remains.
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        QPalette palette = control->palette();
        const std::optional<ControlStyle> style =
            ControlInstruction(field->asString(), item.savedColor, palette.color(QPalette::Active, QPalette::Base));
        if (!style) {
            // A colour that is no number: the control goes back to white
            // with its own font colour.
            palette.setColor(QPalette::Base, Qt::white);
            palette.setColor(QPalette::Text, item.savedFontColor);
        } else {
            // A colour the instruction leaves unset keeps the palette's current value.
            if (style->color) palette.setColor(QPalette::Base, *style->color);
            if (style->fontColor) palette.setColor(QPalette::Text, *style->fontColor);
            font.setBold(style->bold);
            font.setItalic(style->italic);
        }
        control->setFont(font);
        control->setPalette(palette);
    }
}
