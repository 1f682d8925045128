/*
 * Creates the voucher screen's controls in code and holds the key rules of the summary-source
 * edits. BuildKpvi42EntryPage makes each control through small builders that set its data source,
 * field, caption, hints and position, and it returns all the pointers in one TKpvi42EntryPage. The
 * browse-page combo and the caption memo are built the same way. ApplyDebitAccountLayout later
 * switches the page between one debit account and four, using the layout computed from MA006.
 * TSummarySourceKeys filters key presses on the edits it watches: it remembers each edit's text at
 * key-down, swallows refused characters and cleans the text after user edits.
 */
#include "module/Kpvi42Page.h"

#include "controls/DBLabel.h"
#include "controls/FDbChkBox.h"
#include "controls/QrxEdit.h"
#include "controls/QxDBRadioGroup.h"
#include "module/Kpvi42SummarySources.h"
#include "module/Memo.h"
#include "platform/core/Component.h"
#include "platform/core/ExceptionBarrier.h"
#include "platform/widgets/DBComboBox.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBText.h"
#include "platform/widgets/NamedControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>

namespace {

// The one height shared by every button edit and every account-name edit.
constexpr int kEditHeight = 21;
constexpr int kAccountGlyph = 84;
constexpr int kPhraseGlyph = 11;

// One button edit as laid out, with position and width at 96 dpi and its texts in UTF-8.
struct ButtonEditSpec {
    const char* name;
    const char* field;
    const char* caption;
    int left, top, width;
    const char* hint;
    const char* buttonHint;
    int glyph;  // 0: the look-up glyph every button edit starts with
};

// Owned by owner as a named component but placed on page; its height is always kEditHeight.
TQxBtnDBEdit* buttonEdit(QWidget* page, QObject* owner, qx::DataSource* source, const ButtonEditSpec& spec)
{
    auto* edit = qx::createNamed<TQxBtnDBEdit>(page, owner, spec.name);
    edit->SetDataSource(source);
    edit->SetDataField(QLatin1String(spec.field));
    edit->SetCaption(QString::fromUtf8(spec.caption));
    edit->setToolTip(QString::fromUtf8(spec.hint));
    edit->SetButtonHint(QString::fromUtf8(spec.buttonHint));
    // A zero glyph keeps the look-up glyph the edit starts with.
    if (spec.glyph) edit->SetGlyphIndex(spec.glyph);
    edit->SetBounds(spec.left, spec.top, spec.width, kEditHeight);
    return edit;
}

// The account name beside an account: shown, never typed into.
qx::DBEdit* nameEdit(QWidget* page, QObject* owner, qx::DataSource* source, const char* name, const char* field,
                     int top)
{
    auto* edit = qx::createNamed<qx::DBEdit>(page, owner, name);
    edit->SetDataSource(source);
    edit->SetDataField(QLatin1String(field));
    edit->SetReadOnly(true);
    // Click focus keeps the name out of Tab traversal.
    edit->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = edit->palette();
    // The base colour takes the button colour, so the name looks unlike the fields that can be
    // typed into.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    // Every account name shares left 180 and width 208; only the top differs, 25 below its
    // account, for example 143 under edMB006 at 118.
    edit->setGeometry(180, top, 208, kEditHeight);
    return edit;
}

qx::DBText* nameText(QWidget* page, QObject* owner, qx::DataSource* source, const char* name, const char* field,
                     int left, int top)
{
    auto* text = qx::createNamed<qx::DBText>(page, owner, name);
    text->SetDataSource(source);
    text->SetDataField(QLatin1String(field));
    // Auto-size lets the name grow with its text from a fixed left and top.
    text->SetAutoSize(true);
    text->move(left, top);
    return text;
}

const char* const kDocumentTypeHint = "[F2]单别信息查询";
const char* const kDocumentTypeButtonHint = "单别信息查询";
const char* const kAccountHint = "[F2] 会计科目信息查询";
const char* const kAccountButtonHint = "会计科目信息查询";
const char* const kSourceHint = "[F2] 摘要来源查询";
const char* const kSourceButtonHint = "摘要来源查询";

// Sets the background and the enabled state together, the way ApplyDebitAccountLayout switches
// edMB007 to edMB009.
void setRequiredLook(QWidget* edit, const QColor& color, bool enabled)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, color);
    edit->setPalette(palette);
    edit->setEnabled(enabled);
}

}  // namespace

TKpvi42EntryPage BuildKpvi42EntryPage(QWidget* page, qx::DataSource* dsMain, QObject* owner)
{
    TKpvi42EntryPage p;
    // Created in tab order: the focus moves through a parent's children in
    // the order they were made.
    p.edMB002 = buttonEdit(page, owner, dsMain,
                           {"edMB002", "MB002", "单别", 178, 2, 44, kDocumentTypeHint, kDocumentTypeButtonHint, 0});
    p.txtMB002C = nameText(page, owner, dsMain, "txtMB002C", "MB002C", 245, 6);
    p.edMB003 =
        buttonEdit(page, owner, dsMain,
                   {"edMB003", "MB003", "凭证单别", 178, 28, 44, kDocumentTypeHint, kDocumentTypeButtonHint, 0});
    p.txtMB003C = nameText(page, owner, dsMain, "txtMB003C", "MB003C", 245, 31);

    p.rgMB048 = qx::createNamed<TQxDBRadioGroup>(page, owner, "rgMB048");
    p.rgMB048->SetColumns(2);
    p.rgMB048->SetItems({QStringLiteral("逐张"), QStringLiteral("汇总")});
    // The record stores 1 or 2, the same codes the grid combo shows for MB048.
    p.rgMB048->SetValues({QStringLiteral("1"), QStringLiteral("2")});
    p.rgMB048->SetDataSource(dsMain);
    p.rgMB048->SetDataField(QStringLiteral("MB048"));
    p.rgMB048->setGeometry(178, 49, 163, 32);

    // Made after the group it labels, so that it sits outside the tab order.
    p.lblMB004 = qx::createNamed<TDBLabel>(page, owner, "lblMB004");
    p.lblMB004->SetCaption(QStringLiteral("凭证开立方式"));
    p.lblMB004->move(96, 59);
    p.lblMB004->SetGap(4);
    p.lblMB004->SetPos(psLeft);
    p.lblMB004->SetAutoCaption(true);
    p.lblMB004->SetAutoAlign(true);
    p.lblMB004->SetFocusControl(p.rgMB048);

    p.chkMB021 = qx::createNamed<TFDbCheckBox>(page, owner, "chkMB021");
    p.chkMB021->SetCaption(QStringLiteral("同单号科目汇总"));
    // MB021 holds Y or N, not a boolean.
    p.chkMB021->SetValueChecked(QStringLiteral("Y"));
    p.chkMB021->SetValueUnchecked(QStringLiteral("N"));
    p.chkMB021->SetDataSource(dsMain);
    p.chkMB021->SetDataField(QStringLiteral("MB021"));
    p.chkMB021->setGeometry(156, 93, 129, 17);

    // Each account edit is followed by its read-only name 25 pixels lower; edMB009 and edMB012 are
    // one pixel wider than the rest.
    p.edMB006 = buttonEdit(
        page, owner, dsMain,
        {"edMB006", "MB006", "借方会计科目(在产品)", 180, 118, 186, kAccountHint, kAccountButtonHint, kAccountGlyph});
    p.edMB006C = nameEdit(page, owner, dsMain, "edMB006C", "MB006C", 143);
    p.edMB007 = buttonEdit(page, owner, dsMain,
                           {"edMB007", "MB007", "借方会计科目(在产品_人工)", 180, 168, 186, kAccountHint,
                            kAccountButtonHint, kAccountGlyph});
    p.edMB007C = nameEdit(page, owner, dsMain, "edMB007C", "MB007C", 193);
    p.edMB008 = buttonEdit(page, owner, dsMain,
                           {"edMB008", "MB008", "借方会计科目(在产品_制费)", 180, 218, 186, kAccountHint,
                            kAccountButtonHint, kAccountGlyph});
    p.edMB008C = nameEdit(page, owner, dsMain, "edMB008C", "MB008C", 243);
    p.edMB009 = buttonEdit(page, owner, dsMain,
                           {"edMB009", "MB009", "借方会计科目(在产品_加工)", 180, 267, 187, kAccountHint,
                            kAccountButtonHint, kAccountGlyph});
    p.edMB009C = nameEdit(page, owner, dsMain, "edMB009C", "MB009C", 292);
    p.edMB012 = buttonEdit(
        page, owner, dsMain,
        {"edMB012", "MB012", "贷方会计科目(存货)", 180, 317, 187, kAccountHint, kAccountButtonHint, kAccountGlyph});
    p.edMB012C = nameEdit(page, owner, dsMain, "edMB012C", "MB012C", 342);

    p.edMB018 = buttonEdit(page, owner, dsMain,
                           {"edMB018", "MB018", "借方摘要来源", 180, 367, 61, kSourceHint, kSourceButtonHint, 0});
    p.edMB022 = buttonEdit(page, owner, dsMain,
                           {"edMB022", "MB022", "贷方摘要来源", 386, 367, 61, kSourceHint, kSourceButtonHint, 0});
    p.edMB019 = buttonEdit(page, owner, dsMain,
                           {"edMB019", "MB019", "备注", 180, 392, 232, "[F2] 常用语查询", "常用语查询", kPhraseGlyph});

    p.Memo1 = qx::createNamed<TMemo>(page, owner, "Memo1");
    // Hidden and never focused, it only stores texts, which ApplyDebitAccountLayout reads through
    // Line().
    p.Memo1->SetLines({QStringLiteral("借方会计科目(在产品)"), QStringLiteral("借方会计科目(在产品_材料)")});
    p.Memo1->setFocusPolicy(Qt::NoFocus);
    p.Memo1->hide();

    // Parented to the page, so it is destroyed with the page; it watches only the two
    // summary-source edits.
    p.SourceKeys = new TSummarySourceKeys(page);
    p.SourceKeys->Watch(p.edMB018);
    p.SourceKeys->Watch(p.edMB022);
    return p;
}

qx::DBComboBox* BuildKpvi42GridCombo(QWidget* browsePage, qx::DataSource* dsMain, QObject* owner)
{
    // Named and owned by the form like the entry controls, but parented to the browse page.
    auto* combo = qx::createNamed<qx::DBComboBox>(browsePage, owner, "cboMB048G");
    combo->SetMapList(true);
    combo->SetItems({QStringLiteral("1:逐张\t1"), QStringLiteral("2:汇总\t2")});
    combo->SetDropDownList(false);
    combo->setMaxVisibleItems(8);
    combo->SetDataSource(dsMain);
    combo->SetDataField(QStringLiteral("MB048"));
    combo->setFocusPolicy(Qt::NoFocus);
    combo->hide();
    return combo;
}

TMemo* BuildKpvi42SourceCaptions(QWidget* form)
{
    auto* memo = qx::createNamed<TMemo>(form, form, "memolng");
    // Starts with the built-in captions. PickSummarySource pads or cuts these lines to the number
    // of codes.
    memo->SetLines(SummarySourceCaptions());
    memo->setFocusPolicy(Qt::NoFocus);
    memo->hide();
    return memo;
}

void ApplyDebitAccountLayout(const TKpvi42EntryPage& page, const TDebitAccountLayout& layout)
{
    // When split, edMB007 to edMB009 take edMB006's current base colour, the look of a required
    // field; otherwise they take the application's window colour.
    const QColor color =
        layout.split ? page.edMB006->palette().color(QPalette::Base) : QApplication::palette().color(QPalette::Base);
    for (TQxBtnDBEdit* edit : {page.edMB007, page.edMB008, page.edMB009}) setRequiredLook(edit, color, layout.split);
    const QString caption = page.Memo1->Line(layout.mb006CaptionLine);
    if (!caption.isEmpty()) page.edMB006->SetCaption(caption);
}

// --- summary-source keys ---------------------------------------------------

TSummarySourceKeys::TSummarySourceKeys(QObject* parent) : QObject(parent) {}

void TSummarySourceKeys::Watch(QLineEdit* edit)
{
    // The filter sees key presses before the edit does, so a refused character never reaches the
    // text.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this,
            qx::guardedSlot(QStringLiteral("cleanEditedText"), [this, edit] { cleanEditedText(edit); }));
    // Removes the remembered text of a destroyed edit, so the hash keeps no dead pointer as a key.
    connect(edit, &QObject::destroyed, this, [this, edit] { m_remembered.remove(edit); });
}

QString TSummarySourceKeys::RememberedText(const QLineEdit* edit) const
{
    // An edit that has had no key-down yet gives an empty text.
    return m_remembered.value(edit);
}

void TSummarySourceKeys::KeyDown(QLineEdit* edit)
{
    // Overwritten at every key-down; only the latest text is kept.
    m_remembered.insert(edit, edit->text());
}

void TSummarySourceKeys::KeyPress(QLineEdit* edit, QChar& key) const
{
    // Judged against the remembered text, not the current one, so KeyDown must come first.
    if (!SummarySourceKeyAccepted(key, RememberedText(edit))) key = QChar(0);
}

bool TSummarySourceKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Other objects and other events go on to the default handling untouched.
    if (!edit || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Recorded before judging, so the rules see the text as it was before this key; this happens
    // for every key press, navigation keys included.
    KeyDown(edit);
    // Only keys that type a character are judged; navigation, commands and
    // editing keys (Delete, Enter, Esc, function keys, shortcuts) pass.
    const QString typed = keyEvent->text();
    // Backspace, character 8, is judged like a printable character; Ctrl or Alt combinations are
    // not judged.
    const bool typesCharacter = typed.size() == 1 && (typed.at(0).isPrint() || typed.at(0) == QChar(8)) &&
                                !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!typesCharacter) return false;
    QChar key = typed.at(0);
    KeyPress(edit, key);
    // Returning true swallows the event. Otherwise the edit receives the original key unchanged.
    return key.isNull();
}

void TSummarySourceKeys::cleanEditedText(QLineEdit* edit)
{
    // Runs after a paste, a drop or any other user edit of the text.
    const QString cleaned = CleanSummarySources(edit->text());
    // The text is set only when cleaning changed it, so a valid edit keeps its cursor position.
    if (cleaned != edit->text()) edit->setText(cleaned);
}
