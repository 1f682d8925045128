#pragma once
// Who may change the files attached to a record: the rights the screen asks
// for on the record itself, judged on the server. Adding a file changes the
// record, so it needs the change right; removing one destroys a document,
// which the screen does only when it deletes the record, so it needs the
// delete right. Both are judged for the record's owner class (own, group,
// other users'), read from the stored record, with the user's rights for the
// attachments' program, whatever program the login is for (the suite's
// attachment window logs in for its own).

#include "core/Database.h"
#include "core/LoginState.h"
#include "platform/wire/DataPacket.h"
#include "schema/SchemaModel.h"

namespace qx::server {

// The columns whose values, joined by "||", make a program's record key in
// ATTACH (KeyValues): the program's M11_KEY fields as the screen reads them,
// else the table's key without COMPANY.
QStringList attachmentKeyColumns(Database& db, const QString& program, const TableDef& table);

struct AttachmentChange {
    QString program;                       // the attachment's Parent
    QString keyValues;                     // its record key
    UpdateKind kind = UpdateKind::Modify;  // Modify: adding a file; Delete: removing one
    QString what;                          // the change in a refusal: "Adding a.txt to", "Removing attachment 2 of"
};

struct RecordOwner {
    QString creator;
    QString group;
};

// Raises DispatchError, worded as the apply's refusals, unless the login may
// make the change. A file is added only to a stored record; an attachment
// whose record is gone is judged as a record of whoever added it.
void requireAttachmentRight(Database& db, const LoginState& login, const AttachmentChange& change,
                            const RecordOwner& addedBy = {});

}  // namespace qx::server
