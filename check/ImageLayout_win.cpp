// Windows has no image writer, and so no library to ask: the check's own foresight stands alone.

#include "check/ImageLayout.h"

LayoutTrial TryImageLayout(const std::string&, const std::vector<std::string>&) { return {}; }
