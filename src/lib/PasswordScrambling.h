#pragma once
// The database administrator password of the server configuration file is
// kept scrambled: two hexadecimal digits per byte of the password's UTF-8
// form, each byte transformed by its position. This hides the password
// from a casual reader; it is no encryption.

#include <QString>

// In-band markers that the language layer and the callers recognise.
inline const QString kEmptyPasswordMarker = QStringLiteral("QX_Say_NoPassWord_ThePassWordIsEmpty");
inline const QString kNoPasswordProduced = QStringLiteral("QX_Say_Never_Has_Password");
inline const QString kPasswordError = QStringLiteral("QX_Say_Password_Error");

// Scrambled form (upper-case digits); an empty password is stored as the
// scrambled empty-password marker.
QString EncodeSQLSa(const QString& password);

// The plain password; empty for an empty text or the empty-password marker.
// A text that is not a scrambled password (a pair that is not hexadecimal,
// bytes that are no UTF-8 text) gives kPasswordError and an exception report
// in the generator log; it never raises. A trailing odd digit is ignored.
QString DecodeSQLSa(const QString& scrambled);
