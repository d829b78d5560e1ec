#pragma once
// Catalogue bytes shown and edited as Unicode text.

#include <QString>

#include <string>
#include <string_view>

// The bytes as text: UTF-8 where valid, else Windows-1252.
QString DiscText(std::string_view bytes);

// Text back to catalogue bytes. When the text is what `original` shows, the original bytes are
// kept exactly, so a field the author did not change is saved byte for byte as read.
std::string DiscBytes(const QString& text, const std::string& original = {});
