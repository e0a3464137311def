// Tarnwick's entry point. Until the main frame exists it shows what the text layer does.
#include "text/wstr.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const char16_t* names[] = {u"EMP", u"emp", u"表1", u"1ST_COL"};
    QString text = "Identifier quoting:\n";
    for (const char16_t* name : names)
        text += QString::fromUtf16(name) + (wstr_needs_quote(name) ? " -> needs quotes\n" : " -> plain\n");
    QMessageBox::information(nullptr, "Tarnwick", text);
    return 0;
}
