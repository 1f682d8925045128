#pragma once
// How the list picker sizes itself to the codes and names it shows: column
// widths from the longest texts, a form between 300 pixels and the screen
// less 50, and buttons kept centred as the form grows.

#include <QSize>
#include <QStringList>

struct TFArrayMetrics {
    double letterWidth = 7;  // the width of "A" in the grid's font
    int rowHeight = 24;      // the grid's row height
    int panelHeight = 53;    // the button panel at the bottom
    QSize screen{1024, 768};
    int designedWidth = 411;  // the form's width as designed
};

struct TFArrayLayout {
    int codeColumnWidth = 80;
    int nameColumnWidth = 80;
    int formWidth = 300;
    int formHeight = 300;
    int buttonShift = 0;  // how far both buttons move right
};

// Texts are measured by their length in code page 936, where a Chinese
// character takes the room of two letters.
int FArrayTextLength(const QString& text);

TFArrayLayout FArrayLayout(const QStringList& codes, const QStringList& names, const TFArrayMetrics& metrics);
