#pragma once
// Routines of the base data module that the forms call directly: opening a
// dataset with a condition, deleting records with their nested records,
// fetching packets, finding an empty required field, and the field and
// grid layout files of the user.

#include "platform/core/Variant.h"
#include "platform/dataset/ClientDataSet.h"

#include <QString>

#include <memory>

namespace pugi {
class xml_document;
}

// Closes the dataset, sends [Condition in code page 936, Extra] to its
// provider and opens it again. "All" (any case) counts as no condition.
// An error is written to the alert log ("knlBase-103") and the dataset stays
// closed; the result tells whether it opened.
bool OpenWithCondition(qx::ClientDataSet* DataSet, const QString& Condition, const qx::Variant& Extra = {});

// Deletes the current record, or with AllRecords every record of a nested
// dataset (last first); the records of nested datasets go first.
void DeleteAllRecords(qx::ClientDataSet* DataSet, bool AllRecords, bool SuspendEvents);

// The next packet when the server has more, else the last record.
void FetchMoreOrLast(qx::ClientDataSet* DataSet);

// The first field named for this dataset in the field group text that
// exists, may be edited, is visible, holds data and is blank; nullptr when
// every one is filled.
qx::Field* FindEmptyRequiredField(qx::ClientDataSet* DataSet, const QString& Spec);

// Field layouts in an INI file: one key per field (its name) with its
// index, ";", its display width and, for numeric fields, ";" and its display
// format. The section is the dataset's name, or for detail datasets
// ("CDSBODY" in the name) with Index >= 0, Index + "_" + name.
QString FieldLayoutSection(const qx::ClientDataSet& DataSet, int Index);
void SaveFieldLayout(const QString& FileName, qx::ClientDataSet* DataSet, int Index);
// Malformed entries are skipped; fields missing from the file keep theirs.
// A file that cannot be read leaves the design; both are named in the alert
// log.
void LoadFieldLayout(const QString& FileName, qx::ClientDataSet* DataSet, int Index);

// The folder of grid layouts: "GridViewDataPath" of "Client Components" in
// the host configuration, else the client folder's "c_Data/".
QString GridLayoutFolder();
// The layout file FileBase + ".ugs": in SubFolder when it exists there,
// else in the layout folder itself. Nothing happens for a dataset without
// a name.
void LoadGridLayout(const QString& SubFolder, const QString& FileBase, qx::ClientDataSet* DataSet, int Index);
// The file SaveGridLayout writes.
QString GridLayoutFileName(const QString& SubFolder, const QString& FileBase);
// Written into SubFolder (created as needed).
void SaveGridLayout(const QString& SubFolder, const QString& FileBase, qx::ClientDataSet* DataSet, int Index);

// A new XML document holding the text; false when the text is no XML.
bool LoadXmlText(const QString& Text, std::unique_ptr<pugi::xml_document>& Document);
