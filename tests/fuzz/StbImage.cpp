// The stb_image decoder compiled into the fuzz targets that decode images,
// so that libFuzzer's coverage and the sanitizers reach inside it.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
