#pragma once
// Texts of the date-like fields that are stored as digit strings: compact
// dates ("YYYYMMDD"), year-months ("YYYYMM"), years ("YYYY"), month-days
// ("MMDD"), days ("DD") and months ("MM"). Each kind has an edit mask, a
// display text for the user's date format and separator, and the value an
// entered text stores. Pure functions: no field or dataset is touched here.
//
// Date format numbers: 1 year-month-day, 2 month-day-year, 3 day-month-year,
// 4 and 5 year-month-day with the Republic-of-China era year (Gregorian year
// minus 1911). Only the first character of the separator text is used.
//
// An empty stored value always passes the checks below: the entry texts
// define how a field is cleared, and whether a field may stay empty is the
// required-field check's business, not the value check's.

#include <QString>

// Year part of the masks: four digits for Gregorian years, three for ROC
// years. Every ROC year since 2011 (year 100) has three digits, so format 4
// gets the same three-digit year part as format 5; otherwise nobody could
// type today's date.
QString YearMaskPart(int formatNo);

// Masks in the edit-mask notation of the edit controls: "9" a digit, the
// separator a literal, ";1; " literals kept in the value and blank as the
// placeholder. Empty for a format number outside 1..5.
QString DateEditMask(int formatNo, const QString& separator);
QString YearMonthEditMask(int formatNo, const QString& separator);
QString YearEditMask(int formatNo);
QString MonthDayEditMask(const QString& separator);
QString TwoDigitEditMask();  // days and months

// Year-month "YYYYMM" for display: year and month in the order of the
// format, ROC years for formats 4 (not padded) and 5 (three digits). Empty
// when the year or the month is not above 0.
QString YearMonthDisplayText(const QString& value, int formatNo, const QString& separator);

enum class YearMonthCheck { Valid, YearOutOfRange, BadMonth };
// A stored year-month: year 1753..9999, six characters, month 1..12.
YearMonthCheck CheckYearMonth(const QString& value);

// Year "YYYY" for display: ROC year for formats 4 (not padded) and 5 (three
// digits). Empty when the value is no number above 0.
QString YearDisplayText(const QString& value, int formatNo);
// The stored year of an entered text: formats 4 and 5 add 1911; zero-padded
// to four digits. Empty for an empty or non-numeric entry.
QString YearEntryValue(const QString& text, int formatNo);

// Month-day "MMDD" for display: day first for format 3, else month first.
QString MonthDayDisplayText(const QString& value, int formatNo, const QString& separator);
// The stored month-day of an entered text (parts in the order of the
// format, each zero-padded to two digits, month first); empty when both
// parts are blank.
QString MonthDayEntryValue(const QString& text, int formatNo, const QString& separator);
// The month-day must be a calendar day of the given year ("YYYY").
bool IsValidMonthDay(const QString& value, const QString& year);

// A stored audit date for display: a compact date "YYYYMMDD" as a date, a
// date-time of up to 17 digits as a date and time.
QString AuditDateDisplayText(const QString& value, int formatNo, const QString& separator);

// Day or month entries, zero-padded to two digits; empty when blank.
QString TwoDigitEntryValue(const QString& text);
bool IsValidDay(const QString& value);    // 1..31
bool IsValidMonth(const QString& value);  // 1..12
