// SPDX-License-Identifier: MIT
#include "platformplugin.h"

#include "programerror.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

#ifdef Q_OS_WIN
// The program file's folder: QCoreApplication can tell it only once it exists.
QString programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size())
            return QFileInfo(QString::fromWCharArray(path.data(), int(length))).absolutePath();
        path.resize(path.size() * 2);
    }
}

// The platforms Qt will try, in its order: QT_QPA_PLATFORM ("windows:dpiawareness=1;offscreen"),
// or its default on Windows.
QStringList requestedPlatforms()
{
    const QString requested = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("windows"));
    QStringList names;
    for (const QString &entry : requested.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).toLower();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// The folders where Qt looks for platform plugins, as QGuiApplication does:
// QT_QPA_PLATFORM_PLUGIN_PATH, then "platforms" in each of its library paths
// (QT_PLUGIN_PATH, Qt's own plugin folder, the program's folder).
QStringList pluginFolders()
{
    QStringList folders;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM_PLUGIN_PATH"))
        folders.append(qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"));
    QStringList libraryPaths = qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    libraryPaths.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    libraryPaths.append(programFolder());
    for (const QString &path : std::as_const(libraryPaths))
        if (!path.isEmpty())
            folders.append(QDir(path).filePath(QStringLiteral("platforms")));
    return folders;
}

// A plugin in `folder` that declares `name` among its keys and loads.
bool loads(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.dll")}, QDir::Files)) {
        QPluginLoader loader(dir.filePath(file));
        const QJsonArray keys =
            loader.metaData().value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
        for (const QJsonValue &key : keys)
            if (key.toString().compare(name, Qt::CaseInsensitive) == 0 && loader.load())
                return true;
    }
    return false;
}
#endif

} // namespace

void PlatformPlugin::refuseIfMissing()
{
#ifdef Q_OS_WIN
    const QStringList platforms = requestedPlatforms();
    const QStringList folders = pluginFolders();
    for (const QString &platform : platforms)
        for (const QString &folder : folders)
            if (loads(folder, platform))
                return;
    // Named as the user finds it: the program's own folder, where it is installed.
    const QString expected = QDir::toNativeSeparators(
        QDir(programFolder())
            .filePath(QStringLiteral("platforms/q%1.dll").arg(platforms.value(0, QStringLiteral("windows")))));
    exitWithFatalError(ProgramError(ProgramError::Code::NoPlatformPlugin,
                                    QStringLiteral("Fichier « %1 »").arg(expected),
                                    QStringLiteral("charger le module d’affichage de Qt")));
#endif
}
