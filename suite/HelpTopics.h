#pragma once
// Where the help of a topic lies: the installation's "Help" folder holds one
// folder per help book (the program code's first three characters) with one
// HTML page per topic, and an index page in each folder.
//
//   <ClientPath>Help/<book>/<topic>.html (or .htm)
//   <ClientPath>Help/<book>/index.html   when the topic has no page
//   <ClientPath>Help/index.html          when the book has none either

#include <QString>

namespace qx::suite {

// The page to open, empty when there is no help at all. Books and topics
// other than letters, digits, "_" and "-" have no page.
QString helpPage(const QString& clientPath, const QString& book, const QString& topic);

}  // namespace qx::suite
