#pragma once
// Texts of time fields: a time of day stored as "HHMM", and an elapsed time
// stored as a whole number of seconds and shown as a time span
// ("0012:30:00"). Pure functions.

#include <QString>

#include <QtGlobal>

QString TimeEditMask();     // "99:99;1; "
QString SecondsEditMask();  // "9999:99:99;1; "

// "HHMM" shown as "HH:MM"; empty stays empty.
QString TimeDisplayText(const QString& value);
// An entered "H:M" with each part zero-padded to two digits; empty when the
// entry holds nothing but blanks and the colon.
QString TimeEntryValue(const QString& text);
// Four digits, hours 0..23, minutes 0..59 (or empty).
bool IsValidTime(const QString& value);

// What an entered time span stores.
struct SecondsEntry {
    enum Kind { Seconds, Blank, Invalid } kind = Invalid;
    qint64 seconds = 0;
};
// "0" is 0 seconds; "H:M:S" is rebuilt as hours of four digits, minutes and
// seconds of two, and must give hours >= 0 and minutes and seconds 0..59;
// an entry of blanks and colons only is Blank.
SecondsEntry ParseSecondsEntry(const QString& text);
