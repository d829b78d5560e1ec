#pragma once
// A file the author picked or dropped from anywhere, brought into its folder of the disc, so that
// the disc holds what its catalogue names. The catalogue keeps the bare file name.

#include <QString>

#include <optional>
#include <string>

class QWidget;

// The disc's folders as the catalogue names them (its "images\", "movies\", "codecs\").
inline constexpr const char* PicturesFolder = "images";
inline constexpr const char* VideosFolder = "movies";
inline constexpr const char* InstallersFolder = "codecs";

// Copies the file at path into the folder of the disc below discRoot (as the disc spells it in any
// letter case; made as Init makes it when missing): whole or not at all, with a progress dialog
// that can cancel it while a large file is copied. A file already in the folder, or one of the
// same bytes there, is not copied; another file of the same name is never replaced: the author is
// asked whether to copy under a free name ("name (2).ext"). Returns the name the catalogue
// keeps, or nothing when the file did not come in (the author said no or cancelled, or a box
// told why).
std::optional<QString> BringIntoDisc(QWidget* owner, const std::string& discRoot,
                                     const char* folder, const QString& path);

// Whether a file's name says it is a video or a cover picture (by its extension, in any letter
// case), as the editor's file dialogs offer them.
bool IsVideoFileName(const QString& name);
bool IsPictureFileName(const QString& name);
