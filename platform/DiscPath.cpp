#include "platform/DiscPath.h"

#include "platform/DiscText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The entry of folder whose name equals component without regard to letter case, if any.
QString FindIgnoringCase(const QString& folder, const QString& component)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.compare(component, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

QString Join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

}  // namespace

QString ResolveDiscPath(std::string_view discPath)
{
    QString text = DiscText(discPath);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));

    QString resolved = text.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QStringList components = text.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString& component = components[i];
        if (component.isEmpty()) {
            // Keep a trailing separator: "images\" with no name names the folder itself.
            if (i == components.size() - 1 && i > 0)
                resolved = Join(resolved, QString());
            continue;
        }
        QString candidate = Join(resolved, component);
        if (component != QLatin1String(".") && component != QLatin1String("..") &&
            !QFileInfo::exists(candidate)) {
            const QString match = FindIgnoringCase(resolved, component);
            if (!match.isEmpty())
                candidate = Join(resolved, match);
        }
        resolved = candidate;
    }
    return resolved;
}
