#pragma once
// The texts of the suite's windows in the person's interface language.
//
// Each window has a language package in the module's format under the
// installation folder: MultiLanguage/<CHS|CHT|ENG>/<package>.Lng for the
// interface code page 936, 950 or 437, one element per text whose "Msg"
// attribute holds it. The windows are designed in simplified Chinese; a
// text the package lacks keeps its design (on a Traditional interface in
// traditional forms).
//
// Database texts are kept in the database's code page: on an interface of
// the other Chinese script they are shown converted, and what the person
// types there is converted back before it is sent.

#include "suite/ClientSettings.h"

#include <QString>

namespace qx::suite {

class SuiteTexts {
public:
    // The package of that name for the installation's settings.
    explicit SuiteTexts(const QString& package);
    SuiteTexts(const QString& package, const ClientSettings& settings);

    // The text of id; `designed` when the package has none.
    QString text(const char* id, const QString& designed) const;
    // A database text for display, and a typed text for the database.
    QString fromDatabase(const QString& text) const;
    QString toDatabase(const QString& text) const;
    int uiCodePage() const { return m_uiCodePage; }

private:
    QString m_file;  // the package; empty without an installation folder
    int m_uiCodePage = 936;
    int m_dbCodePage = 936;
};

}  // namespace qx::suite
