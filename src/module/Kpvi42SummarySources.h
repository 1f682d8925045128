#pragma once
// The summary sources of a voucher setting: MB018 (debit) and MB022
// (credit) hold a string of code digits, each digit naming one item of the
// source document that goes into the voucher's summary text. A source
// appears at most once; the field's size limits how many there are.

#include <QChar>
#include <QString>
#include <QStringList>

// The codes in the order the pick list offers them: "1234689".
QString SummarySourceCodes();
// The captions of the codes, in the same order, as the screen designs them.
QStringList SummarySourceCaptions();
// The code digits one field can hold.
inline constexpr int kMaxSummarySources = 6;

bool IsSummarySourceCode(QChar key);

// Whether a typed character gets into the edit. Backspace always does; a
// code digit only when the text before the key did not hold it yet; any
// other character is swallowed.
bool SummarySourceKeyAccepted(QChar key, const QString& textBeforeKey);

// The text after choosing `code` from the pick list: appended when it is
// one code, the text is shorter than the limit and does not hold it yet,
// otherwise unchanged.
QString AppendSummarySource(const QString& text, const QString& code);

// The code the person picked in the pick list: the cell of either column
// of a row (the code, or its caption from `captions`, in the codes' order)
// stands for the row's code; anything else for none (empty).
QString PickedSummarySource(const QString& picked, const QStringList& captions);

// The text reduced to what typing could have produced: code digits only,
// each once, in their first order, at most the limit. Text pasted or dropped
// into the edit reaches no key handler and goes through this instead.
QString CleanSummarySources(const QString& text);
