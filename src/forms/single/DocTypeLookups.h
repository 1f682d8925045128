#pragma once
// The document-type and link look-ups the single-table form offers its
// screens: a document type's name and its two settings, from the
// document-type table (ADMMQ) or, when the electronic forms system keeps
// them (system setting SYS174 "Y"), from its table (EFSMC); and the values
// that the link definitions (ADMMR) of a program name for a record.
//
// Every statement goes to the server through "SimpleSql", whose grammar
// reads the quoted values back as bound literals and keeps each company to
// its own rows; nothing typed here becomes SQL of its own.

#include "platform/core/Variant.h"

#include <QList>
#include <QString>

#include <functional>

class TDocTypeLookups {
public:
    // The rows of a statement with the given field list.
    using Query = std::function<QList<QList<qx::Variant>>(const QString& Statement, const QString& Fields)>;
    // A system setting of the login's company ("SYS174").
    using SysValue = std::function<QString(const QString& Name)>;

    TDocTypeLookups(Query query, SysValue sysValue, QString companyDatabase);

    // Each answer is a 12-element array: "0" and the value when a row was
    // found, else "N" and an empty text (also when the server failed).
    // The name of the document type for the second key (a row for "****"
    // applies to every second key).
    qx::Variant Name(const QString& DocType, const QString& Second) const;
    // The two settings of the document type, when SYS060 is "Y"; an exact
    // second key wins over "****".
    qx::Variant Settings(const QString& DocType, const QString& Second) const;
    // For each link definition of the program and kind: ",", the definition's
    // name, "C," for a text or "N," for a number, the value its expression
    // gives in its table under `Where`, and ";".
    QString LinkValues(const QString& Program, const QString& Kind, const QString& Where) const;

private:
    bool FormsSystemKeepsTypes() const;
    QList<QList<qx::Variant>> Rows(const QString& Statement, const QString& Fields) const;

    Query m_query;
    SysValue m_sysValue;
    QString m_companyDatabase;
};
