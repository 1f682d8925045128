/*
 * This is the window of one search run. The constructor lays out the controls at fixed places with
 * English captions. showEvent swaps in UserIntl's font and captions, registers the window and lets
 * TqxSearchDialog initialise it. Next turns the controls' state into a TSearchRequest for
 * TqxSearchDialog::Search. In the text box, Escape and Enter act as Close and Next.
 */
#include "controls/SearchDlg.h"

#include "controls/BtChkBox.h"
#include "controls/QxRadioGroup.h"
#include "controls/QxSearch.h"
#include "platform/core/ApplicationErrors.h"
#include "platform/core/Presenter.h"
#include "platform/widgets/CaptionRoom.h"
#include "platform/widgets/NamedControl.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

TBitCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* box = qx::createNamed<TBitCheckBox>(parent, nullptr, name, place);
    box->SetCaption(caption);
    return box;
}

TQxRadioButton* RadioButton(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* button = qx::createNamed<TQxRadioButton>(parent, nullptr, name, place);
    button->setText(caption);
    // The two buttons of a group exclude each other.
    button->setAutoExclusive(true);
    return button;
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* group = qx::createNamed<QGroupBox>(parent, nullptr, name, place);
    group->setTitle(caption);
    return group;
}

// Shows a message box with only an OK button, through the platform presenter.
void ShowBox(qx::DialogKind kind, const QString& text)
{
    qx::MessageRequest request;
    request.text = text;
    request.kind = kind;
    request.buttons = qx::mbOK;
    qx::presenter().showMessage(request);
}

}  // namespace

// The window has no Qt parent. Its flags keep it above other windows and give it a title bar, a
// system menu and a close button.
TfrmSearchDlg::TfrmSearchDlg(TqxSearchDialog* SearchDialog, TFDBGrid* Grid)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      m_searchDialog(SearchDialog),
      m_grid(Grid)
{
    setObjectName(QStringLiteral("frmSearchDlg"));
    setWindowTitle(QStringLiteral("Find text"));
    setFixedSize(339, 216);
    // The controls are created here, so every member pointer is set before showEvent or any
    // handler uses them.
    CreateControls();
}

void TfrmSearchDlg::CreateControls()
{
    lblText = qx::createNamed<QLabel>(this, nullptr, "lblText", {8, 12, 76, 16});
    lblText->setText(QStringLiteral("&Text to find"));
    cbbText = qx::createNamed<QComboBox>(this, nullptr, "cbbText", {88, 8, 243, 22});
    cbbText->setEditable(true);
    // The box is editable, but typed texts are never added to its list.
    cbbText->setInsertPolicy(QComboBox::NoInsert);
    lblText->setBuddy(cbbText);
    cbbText->installEventFilter(this);
    // An editable combo passes key presses to its line edit, so the filter goes on both to catch
    // Escape and Enter wherever they land.
    cbbText->lineEdit()->installEventFilter(this);

    grpOptions = Group(this, "grpOptions", QStringLiteral("Options"), {8, 36, 160, 64});
    chkCase = CheckBox(grpOptions, "chkCase", QStringLiteral("&Case sentitive"), {8, 20, 146, 17});
    chkWholeWords = CheckBox(grpOptions, "chkWholeWords", QStringLiteral("&Whole words only"), {8, 40, 146, 17});

    grpFields = Group(this, "grpFields", QStringLiteral("&Search Field"), {176, 36, 155, 64});
    cbbFields = qx::createNamed<QComboBox>(grpFields, nullptr, "cbbFields", {8, 26, 139, 22});
    connect(cbbFields, &QComboBox::currentIndexChanged, this, [this] { cbbFieldsChange(); });

    grpDirection = Group(this, "grpDirection", QStringLiteral("Direction"), {8, 104, 160, 64});
    rbForward = RadioButton(grpDirection, "rbForward", QStringLiteral("Forwar&d"), {8, 20, 146, 17});
    rbBackward = RadioButton(grpDirection, "rbBackward", QStringLiteral("&Backward"), {8, 40, 146, 17});

    grpOrigin = Group(this, "grpOrigin", QStringLiteral("Origin"), {176, 104, 155, 64});
    rbCursor = RadioButton(grpOrigin, "rbCursor", QStringLiteral("&From cursor"), {8, 20, 139, 17});
    rbBeginning = RadioButton(grpOrigin, "rbBeginning", QStringLiteral("From b&eginning"), {8, 40, 139, 17});
    connect(rbBeginning, &QAbstractButton::clicked, this, [this] { rbBeginningClick(); });

    btnNext = qx::createNamed<QPushButton>(this, nullptr, "btnNext", {176, 182, 75, 25});
    btnNext->setText(QStringLiteral("&Next"));
    btnNext->setDefault(true);
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    btnClose = qx::createNamed<QPushButton>(this, nullptr, "btnClose", {256, 182, 75, 25});
    btnClose->setText(QStringLiteral("Cl&ose"));
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

QString TfrmSearchDlg::SearchText() const
{
    return cbbText->currentText();
}

QString TfrmSearchDlg::ChosenFieldName() const
{
    const int index = cbbFields->currentIndex();
    // FieldNames runs parallel to the list's entries, so entry 2 maps to FieldNames[2]. No chosen
    // entry (-1), or an index past FieldNames, gives an empty name.
    return index >= 0 && index < FieldNames.size() ? FieldNames.at(index) : QString();
}

void TfrmSearchDlg::ApplyUserIntl()
{
    const TQxUserIntl* intl = m_searchDialog ? m_searchDialog->UserIntl() : nullptr;
    if (!intl) return;
    // The font is set before the captions, so growToCaptions measures them in the font they will
    // be shown in.
    setFont(intl->DialogFont());
    const TQxUserDialogInfo& info = *intl->UserDialogInfo();
    btnClose->setText(info.BtnClose);
    btnNext->setText(info.BtnNext);
    chkCase->SetCaption(info.ChkCaseSentitive);
    chkWholeWords->SetCaption(info.ChkWholeWords);
    grpDirection->setTitle(info.GrpDirection);
    grpFields->setTitle(info.GrpFields);
    grpOptions->setTitle(info.GrpOptions);
    grpOrigin->setTitle(info.GrpOrigin);
    lblText->setText(info.LblSearchText);
    rbBackward->setText(info.RbBackward);
    rbForward->setText(info.RbForward);
    rbBeginning->setText(info.RbFromBeginning);
    rbCursor->setText(info.RbFromCursor);
    // Captions longer than the design's make room for themselves.
    qx::growToCaptions(this);
}

void TfrmSearchDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyUserIntl();
    // The window is registered before DoInitDialog runs, so Dialog() already returns this window
    // during the init step.
    if (m_searchDialog) m_searchDialog->RegisterDialog(this);
    // Each drop-down row is at least the font's line height plus 2 pixels tall. With a 13-pixel
    // font, rows are at least 15 pixels.
    const int itemHeight = QFontMetrics(cbbFields->font()).height() + 2;
    cbbFields->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(itemHeight));
    // A failing init step is reported, and the window still shows.
    try {
        if (m_searchDialog) m_searchDialog->DoInitDialog();
    } catch (const std::exception& error) {
        qx::HandleException(error);
    }
    if (cbbText->isEnabled()) cbbText->setFocus();
}

bool TfrmSearchDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true eats the key, so the combo itself never sees Escape or Enter. Any other
        // key goes on as usual.
        if (key == Qt::Key_Escape) {
            btnClose->click();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnNext->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSearchDlg::cbbFieldsChange()
{
    // Passes the field name behind the entry together with the label the list shows for it.
    if (!m_searchDialog || !m_searchDialog->OnSelectField) return;
    m_searchDialog->OnSelectField(this, ChosenFieldName(), cbbFields->currentText());
}

void TfrmSearchDlg::rbBeginningClick()
{
    // If the click left rbBeginning unchecked, rbCursor is checked, so the origin group never ends
    // up with neither button on.
    if (!rbBeginning->isChecked()) rbCursor->setChecked(true);
}

void TfrmSearchDlg::btnCloseClick()
{
    close();
}

void TfrmSearchDlg::btnNextClick()
{
    // A Qt handler lets nothing through: a refusal stays silent, any other
    // error is shown.
    try {
        SearchNext();
    } catch (const std::exception& error) {
        qx::HandleException(error);
    }
}

void TfrmSearchDlg::SearchNext()
{
    if (!m_searchDialog) return;
    TqxSearchDialog& dialog = *m_searchDialog;
    // BeforeSearch runs before the text is read, so a text it puts into the box is the one
    // searched.
    if (dialog.BeforeSearch) dialog.BeforeSearch(this);
    const QString text = SearchText();
    // The blank check depends on FShowMessages. With messages off, an empty text goes on to
    // CheckDataSet and Search.
    if (dialog.FShowMessages && text.isEmpty()) {
        ShowBox(qx::DialogKind::Error, dialog.Messages().SearchedTextBlank());
        cbbText->setFocus();
        return;
    }
    // Raises ESearchError when there is no open dataset; btnNextClick catches it.
    dialog.CheckDataSet();
    TSearchRequest request;
    request.Text = text;
    request.FieldName = ChosenFieldName();
    request.Backward = rbBackward->isChecked();
    request.WholeCell = chkWholeWords->Checked();
    request.CaseSensitive = chkCase->Checked();
    // From-beginning is a one-shot setting. The first search starts at the top, and the origin
    // then returns to the cursor whether or not a match was found. A hit returns at once, with no
    // AfterSearch call and no message. A miss is searched again from the cursor.
    if (rbBeginning->isChecked()) {
        request.FromBeginning = true;
        const bool found = dialog.Search(request);
        rbCursor->setChecked(true);  // unchecks rbBeginning
        if (found) return;
        request.FromBeginning = false;
    }
    bool found = dialog.Search(request);
    // AfterSearch gets found by reference. Setting it to true suppresses the not-found message.
    if (dialog.AfterSearch) dialog.AfterSearch(this, found);
    if (!found && dialog.FShowMessages) ShowBox(qx::DialogKind::Information, dialog.Messages().NotFoundText(text));
}
