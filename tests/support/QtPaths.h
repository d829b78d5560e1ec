#pragma once
// A test folder's paths as Qt takes them.

#include "tests/support/TestFolder.h"

#include <QString>

inline QString FolderPath(const TestFolder& folder)
{
    return QString::fromStdString(folder.Path());
}

inline QString FilePath(const TestFolder& folder, const QString& name)
{
    return FolderPath(folder) + QLatin1Char('/') + name;
}
