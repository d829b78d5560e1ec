#pragma once
// libisofs, the image writer's and reader's library, as both start it.

// Its header uses the fixed-width types and the system's types without including them.
#include <cstdint>

#include <sys/types.h>

#define LIBISOFS_WITHOUT_LIBBURN
#include <libisofs.h>

// libisofs keeps global state: started once, for the life of the program. False when it does not
// start.
bool StartLibisofs();

struct ImageDeleter {
    void operator()(IsoImage* image) const { iso_image_unref(image); }
};
