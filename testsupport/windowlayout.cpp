// SPDX-License-Identifier: MIT
#include "windowlayout.h"

#include <QFile>
#include <QHash>
#include <QMetaEnum>
#include <QPalette>
#include <QXmlStreamReader>

namespace {

// The active colour of each control's palette in the form, by the control's
// name and the colour's role: "NumAleat Window", "Text1_0 Base".
QHash<QString, QColor> readFormColours()
{
    QHash<QString, QColor> colours;
    QFile form(QStringLiteral(NUMALEAT_FORM_FILE));
    if (!form.open(QIODevice::ReadOnly))
        qFatal("The window's form %s cannot be read", NUMALEAT_FORM_FILE);
    QXmlStreamReader reader(&form);
    // Widgets nest in the form, so this is a stack: a start tag pushes a name, its end tag pops
    // it, and the last name owns the colours being read.
    QStringList controls; // the control being read, inside those that hold it
    bool active = false;
    QString role;
    QColor colour;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"widget")
                controls.append(reader.attributes().value(QLatin1String("name")).toString());
            else if (reader.name() == u"active")
                active = true;
            else if (active && reader.name() == u"colorrole")
                role = reader.attributes().value(QLatin1String("role")).toString();
            else if (!role.isEmpty() && reader.name() == u"red")
                colour.setRed(reader.readElementText().toInt());
            else if (!role.isEmpty() && reader.name() == u"green")
                colour.setGreen(reader.readElementText().toInt());
            else if (!role.isEmpty() && reader.name() == u"blue")
                colour.setBlue(reader.readElementText().toInt());
        } else if (reader.isEndElement()) {
            if (reader.name() == u"widget")
                controls.removeLast();
            else if (reader.name() == u"active")
                active = false;
            else if (reader.name() == u"colorrole" && !role.isEmpty()) {
                // Stored at the role's end tag, once its components have been read.
                colours.insert(controls.last() + u' ' + role, colour);
                role.clear();
            }
        }
    }
    // A parse error also ends the loop above, so only this check tells a broken form from a
    // complete one.
    if (reader.hasError())
        qFatal("The window's form %s cannot be read: %s", NUMALEAT_FORM_FILE, qPrintable(reader.errorString()));
    return colours;
}

// Looks only at the control's own palette in the form: a role it inherits from its parent is not
// found, and ends the test.
QColor formColour(const QString &control, QPalette::ColorRole role)
{
    // The form is parsed once, at the first call.
    static const QHash<QString, QColor> colours = readFormColours();
    // The role's enum name matches the form's spelling: boxName(0) with QPalette::Base gives
    // "Text1_0 Base".
    const QString key = control + u' ' + QLatin1String(QMetaEnum::fromType<QPalette::ColorRole>().valueToKey(role));
    if (!colours.contains(key))
        qFatal("The window's form gives no colour %s", qPrintable(key));
    return colours.value(key);
}

} // namespace

QColor windowColour()
{
    return formColour(QStringLiteral("NumAleat"), QPalette::Window);
}

QColor label1Colour()
{
    return formColour(Label1Name, QPalette::Window);
}

QColor label2Colour()
{
    return formColour(Label2Name, QPalette::Window);
}

// Read from the first box alone.
QColor emptyBoxColour()
{
    return formColour(boxName(0), QPalette::Base);
}
