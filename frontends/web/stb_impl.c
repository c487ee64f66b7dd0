// The stb code the converter uses, compiled for the web page: natively it
// comes from Debian's libstb, whose headers these are.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
// Its deflate writes the file window's PNG files (convert/encode.cpp).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
