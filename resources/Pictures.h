#pragma once
#include <cstddef>
// Toolbar pictures: 32 x 32 PNG files with red, green, blue and alpha.
extern const unsigned char new_png[];
extern const std::size_t new_png_size;
extern const unsigned char open_png[];
extern const std::size_t open_png_size;
extern const unsigned char show_hide_png[];
extern const std::size_t show_hide_png_size;
extern const unsigned char location_png[];
extern const std::size_t location_png_size;
extern const unsigned char vessel_traffic_png[];
extern const std::size_t vessel_traffic_png_size;
extern const unsigned char depth_png[];
extern const std::size_t depth_png_size;
extern const unsigned char td_left_png[];
extern const std::size_t td_left_png_size;
extern const unsigned char td_right_png[];
extern const std::size_t td_right_png_size;
extern const unsigned char vector_data_png[];
extern const std::size_t vector_data_png_size;
extern const unsigned char contours_png[];
extern const std::size_t contours_png_size;
extern const unsigned char color_gradiants_png[];
extern const std::size_t color_gradiants_png_size;
extern const unsigned char layers_png[];
extern const std::size_t layers_png_size;
extern const unsigned char emailI_png[];
extern const std::size_t emailI_png_size;
extern const unsigned char backwards_png[];
extern const std::size_t backwards_png_size;
extern const unsigned char forwards_png[];
extern const std::size_t forwards_png_size;
extern const unsigned char play_pause_png[];
extern const std::size_t play_pause_png_size;
extern const unsigned char zoom_in_png[];
extern const std::size_t zoom_in_png_size;
extern const unsigned char zoom_out_png[];
extern const std::size_t zoom_out_png_size;
extern const unsigned char print_png[];
extern const std::size_t print_png_size;
extern const unsigned char about_png[];
extern const std::size_t about_png_size;
// Numbered pictures for menu items and the About box.
constexpr int kNumberedPictureCount = 40;
constexpr unsigned char kPictureMask[3] = {212, 208, 200};
// 32 x 32 red/green/blue bytes (3072), rows from the top; null for an XPM picture or an index
// outside 0..39.
const unsigned char* NumberedPictureRgb(int index);
// The XPM lines of picture 10, 17 or 34; null for the others.
const char* const* NumberedPictureXpm(int index);
// True for the pictures whose mask colour is transparent (4, 7, 8, 13, 39).
bool NumberedPictureHasMask(int index);
