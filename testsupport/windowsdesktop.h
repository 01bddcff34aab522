// SPDX-License-Identifier: MIT
#ifndef WINDOWSDESKTOP_H
#define WINDOWSDESKTOP_H

// The Windows desktop under Wine as the tool windowsdesktop.exe lists it
// (tests/windowsdesktop.c): the running processes, the visible windows and
// their controls, read through Windows itself.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// One window or control of the Windows desktop, as windowsdesktop.exe tells it.
struct Control
{
    QString handle;
    qint64 pid = 0;
    int id = 0;
    QRect rect;
    bool enabled = false;
    QString type; // of a button: push, check, radio, group
    bool checked = false;
    QString className;
    QString text;
    QStringList items; // a list view's lines
};

struct Window
{
    Control frame;
    QList<Control> controls;

    QString caption() const { return frame.text.trimmed(); }
    const Control *control(int id) const
    {
        for (const Control &control : controls)
            if (control.id == id)
                return &control;
        return nullptr;
    }
    QString text(int id) const
    {
        const Control *found = control(id);
        return found ? found->text : QString();
    }
    // Its push buttons.
    QList<const Control *> buttons() const
    {
        QList<const Control *> found;
        for (const Control &control : controls)
            if (control.className == QStringLiteral("Button") && control.type == QStringLiteral("push"))
                found.append(&control);
        return found;
    }
    const Control *button(const QString &text) const
    {
        for (const Control *button : buttons())
            if (button->text == text)
                return button;
        return nullptr;
    }
    // Every text it shows, its caption first.
    QStringList texts() const
    {
        QStringList all{caption()};
        for (const Control &control : controls) {
            if (!control.text.isEmpty())
                all.append(control.text);
            all.append(control.items);
        }
        return all;
    }
};

inline bool operator==(const Window &a, const Window &b)
{
    return a.frame.handle == b.frame.handle;
}

struct Desktop
{
    QStringList processes;
    QList<Window> windows;

    bool running(const QString &name) const { return processes.contains(name, Qt::CaseInsensitive); }
    const Window *window(const QString &caption) const
    {
        for (const Window &window : windows)
            if (window.caption() == caption)
                return &window;
        return nullptr;
    }
    // A message box of the installer's: a dialog with a text of its own and no page.
    const Window *messageBox(const QString &caption) const
    {
        for (const Window &window : windows)
            if (window.caption() == caption && window.control(0xffff))
                return &window;
        return nullptr;
    }
    // An installer's page: its window with the given title (control 1037 on
    // the inner pages, 1201 on the welcome and last pages).
    const Window *page(const QString &caption, const QString &title) const
    {
        for (const Window &window : windows)
            if (window.caption() == caption && (window.text(1037) == title || window.text(1201) == title))
                return &window;
        return nullptr;
    }
};

inline QString unescaped(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out.append(next == u'r' ? u'\r' : next == u'n' ? u'\n' : next == u't' ? u'\t' : next);
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

inline Desktop parseDesktop(const QString &listing)
{
    Desktop desktop;
    for (QString line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.split(u'\t');
        if (fields[0] == QStringLiteral("process") && fields.size() >= 3) {
            desktop.processes.append(fields[2].trimmed());
        } else if ((fields[0] == QStringLiteral("window") || fields[0] == QStringLiteral("control"))
                   && fields.size() >= 10) {
            Control control;
            control.handle = fields[1];
            control.pid = fields[2].toLongLong();
            control.id = fields[3].toInt();
            const QStringList rect = fields[4].split(u',');
            if (rect.size() == 4)
                control.rect = QRect(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt());
            control.enabled = fields[5] == QStringLiteral("1");
            control.type = fields[6];
            control.checked = fields[7] == QStringLiteral("1");
            control.className = fields[8];
            control.text = unescaped(fields.mid(9).join(u'\t'));
            if (fields[0] == QStringLiteral("window"))
                desktop.windows.append(Window{control, {}});
            else if (!desktop.windows.isEmpty())
                desktop.windows.last().controls.append(control);
        } else if (fields[0] == QStringLiteral("item") && fields.size() >= 3 && !desktop.windows.isEmpty()) {
            for (Control &control : desktop.windows.last().controls)
                if (control.handle == fields[1])
                    control.items.append(unescaped(fields.mid(2).join(u'\t')));
        }
    }
    return desktop;
}

#endif
