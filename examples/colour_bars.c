/* Draws colour bars, converts them to limited-range 10-bit 4:2:0 at another size and back to RGB, and writes the
 * result as a BMP file. */
#include <krv.h>
#include <stdio.h>
#include <string.h>

#include "status_text.h"

/* Draws a test picture into static arrays, takes it through two conversions on one context, and
   saves the result. The first conversion shrinks the picture and writes limited-range video, and
   the second reads that video back into RGB at the same size. The frames are described before the
   context is made, and a failure at any step reaches main as a status. The file is written only
   once both conversions have succeeded. */
enum { kBarsWidth = 1280, kBarsHeight = 720, kWidth = 960, kHeight = 540 };

static uint8_t bars[kBarsHeight][kBarsWidth][3];
/* Chroma has half the width and height. W010 takes its planes in the order Y, V, U, so chroma[0]
   is V; each sample lies in the low 10 bits of its word. */
static uint16_t luma[kHeight][kWidth], chroma[2][kHeight / 2][kWidth / 2];
/* A row takes 960 * 3 = 2880 bytes, a multiple of 4 as BMP demands, so the array can go into the
   file without padding. */
static uint8_t picture[kHeight][kWidth][3];

/* Eight bars from white to black, above a grey ramp. */
static void DrawBars(void) {
  static const uint8_t kColours[8][3] = {{255, 255, 255}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                         {191, 0, 191},   {191, 0, 0},   {0, 0, 191},   {0, 0, 0}};
  for (int y = 0; y < kBarsHeight; ++y) {
    for (int x = 0; x < kBarsWidth; ++x) {
      /* The bars take rows 0 to 539 and the ramp the last 180. */
      if (y < kBarsHeight * 3 / 4) {
        /* Each bar is 1280 / 8 = 160 pixels wide: x = 159 still gives colour 0, and x = 160 gives
           colour 1. */
        memcpy(bars[y][x], kColours[x * 8 / kBarsWidth], 3);
      } else {
        /* Each grey is 5 pixels wide, from 0 at the left to 1279 * 256 / 1280 = 255 at the right. */
        memset(bars[y][x], x * 256 / kBarsWidth, 3);
      }
    }
  }
}

static int32_t Convert(void) {
  const FrameRecord barsRecord = {.width = kBarsWidth,
                                  .height = kBarsHeight,
                                  .fourCC = KRV_FOURCC('R', 'G', 'B', '3'),
                                  .plane = {bars},
                                  .pitch = {sizeof bars[0]}};
  const FrameRecord videoRecord = {.width = kWidth,
                                   .height = kHeight,
                                   .fourCC = KRV_FOURCC('W', '0', '1', '0'),
                                   .plane = {luma, chroma[0], chroma[1]},
                                   .pitch = {sizeof luma[0], sizeof chroma[0][0], sizeof chroma[1][0]}};
  /* A BMP file holds its rows bottom-up. */
  const FrameRecord pictureRecord = {.width = kWidth,
                                     .height = kHeight,
                                     .fourCC = KRV_FOURCC('B', 'G', 'R', '3'),
                                     .plane = {picture[kHeight - 1]},
                                     .pitch = {-(int32_t)sizeof picture[0]}};
  FrameDescriptor source, video, result;
  /* An initialiser gives KRV_INVALID_ARGUMENT for an unknown FourCC, which the conversion would refuse as well. */
  int32_t status = KRV_InitFrame(&source, &barsRecord);
  if (status == KRV_OK) status = KRV_InitFrame(&video, &videoRecord);
  if (status == KRV_OK) status = KRV_InitFrame(&result, &pictureRecord);
  if (status != KRV_OK) return status;
  /* Must come before the first conversion. Both calls use this descriptor, so the video is written
     and read back in the same range. */
  video.flags &= ~(uint32_t)KRV_fullRange; /* descriptors start as full range */

  KRVContext* context = KRV_Create(NULL);
  if (context == NULL) return KRV_OUT_OF_MEMORY;
  /* All zero asks for a plain conversion on all processors; the change of size follows from the
     descriptors alone. */
  TransformOptions options = {0};
  status = KRV_Transform(context, &video, &source, &options);
  if (status == KRV_OK) status = KRV_Transform(context, &result, &video, &options);
  /* Reached after a failed conversion too, so the context is freed on either path. */
  KRV_Destroy(context);
  return status;
}

static int WriteBmp(const char* path) {
  /* The header is 14 bytes of file header and 40 of picture information. The last constant packs
     two 16-bit fields into one little-endian word: 1 plane in the low half and 24 bits per pixel
     in the high half. */
  enum { kHeaderBytes = 54, kInfoBytes = 40, kOnePlaneOf24Bits = 24 << 16 | 1 };
  /* The 13 words follow the two letters "BM": 2 + 52 = 54 bytes. The six words not listed are
     zero, which among other things means no compression, and a positive height means rows from the
     bottom up. */
  const uint32_t header[13] = {
      kHeaderBytes + sizeof picture, 0, kHeaderBytes, kInfoBytes, kWidth, kHeight, kOnePlaneOf24Bits};
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 0;
  const int written =
      fputs("BM", file) >= 0 && fwrite(header, sizeof header, 1, file) && fwrite(picture, sizeof picture, 1, file);
  /* fclose comes first in the condition, so the file is closed even after a failed write; its
     result also shows errors in flushing buffered data. */
  return fclose(file) == 0 && written;
}

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "colour_bars.bmp";
  DrawBars();
  const int32_t status = Convert();
  if (status != KRV_OK) {
    fprintf(stderr, "The conversion failed with status %d: %s.\n", status, StatusText(status));
    return 1;
  }
  if (!WriteBmp(path)) {
    perror(path);
    return 1;
  }
  printf("%dx%d RGB -> %dx%d limited-range 10-bit 4:2:0 -> RGB\nWrote %s\n", kBarsWidth, kBarsHeight, kWidth, kHeight,
         path);
  return 0;
}
