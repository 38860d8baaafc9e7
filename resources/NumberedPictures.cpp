// Placeholder until the generated pictures land.
#include "Pictures.h"

const unsigned char* NumberedPictureRgb(int) { return nullptr; }
const char* const* NumberedPictureXpm(int) { return nullptr; }
bool NumberedPictureHasMask(int index) {
  return index == 4 || index == 7 || index == 8 || index == 13 || index == 39;
}
