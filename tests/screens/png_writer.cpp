// stb's PNG writer, compiled once for the screens' tests.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
