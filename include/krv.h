/* KRV converts uncompressed video frames between pixel formats, sizes, ranges and colourimetries.
 *
 * A host makes one context with KRV_Create, describes a source and a destination frame with KRV_InitFrame or
 * KRV_InitFrameBuffer, and calls KRV_Transform once per frame. The host owns every record and plane that it passes.
 *
 * This header compiles as C11 and as C++17. Set all reserved fields to zero. The library checks neither them nor the
 * bits of a `flags` field that no enumeration names: a call with them set gives the same status and picture, though a
 * change in the options' reserved bytes or in an unnamed bit makes the call build its pipeline anew.
 */
#ifndef KRV_H_
#define KRV_H_

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define KRV_API __attribute__((visibility("default")))
#else
#define KRV_API
#endif

/* A FourCC has its first character in the least significant byte. */
#define KRV_FOURCC(a, b, c, d) ((uint32_t)(a) | (uint32_t)(b) << 8 | (uint32_t)(c) << 16 | (uint32_t)(d) << 24)

#ifdef __cplusplus
extern "C" {
#endif

/* Results of KRV_InitFrame, KRV_InitFrameBuffer and KRV_Transform. */
enum KRVStatus {
  KRV_OK = 0,
  KRV_OUT_OF_MEMORY = 1,    /* an allocation failed or a thread could not be started */
  KRV_INVALID_ARGUMENT = 2, /* a null pointer, an unknown format, a field outside its range, or fields that clash */
  KRV_UNSUPPORTED = 3       /* the request is well formed, but no chain of conversions serves it */
};

/* Pixel formats.
 *
 * A format's FourCC is its name unless the comment gives another. Bytes and words are listed from the lowest address,
 * bit fields of a word from the high end down. Words are little-endian unless stated. A sample of 9 to 16 bits takes
 * one 16-bit word and lies in its low bits unless stated; keep the bits above it zero. Width and height must be
 * multiples of the subsampling.
 *
 * Alpha is kept among BGRA, ARGB, AYUV and VUYA, and into the source's own format, where nothing changes but the
 * format, the order of rows, the extra columns, or, between RGB and YUV, the matrix, primaries and transfer; everywhere
 * else it is written opaque, as the top code in either range (255, 3, 65535 or 1.0). A border does not stop it: the
 * picture inside keeps its alpha, and a border pixel's alpha is the black level in BGRA, ARGB, RGBA's fourth byte and
 * B32F (0 in full range; in limited range 16, and 16/255 in B32F), 0 in Y32F, and opaque in AYUV, VUYA, Y410, Y416,
 * AR10, AB10, b64a and Format71, in either range.
 *
 * Padding, the bytes and bits that hold no sample (BGR4's fourth byte, the fields marked 0, Y210's low 6 bits, and the
 * unused pixels of the last group of a v210 or Y41P row), never changes a sample. It is read only where a frame is
 * copied into its own format with nothing changed but the order of rows, a border or the extra columns, and is then
 * copied. Everywhere else it is written 0, in a border too, except BGR4's fourth byte in a border, which holds the
 * black level (16 in limited range), and the unused pixels of a v210 or Y41P row's last group where the border covers
 * it, in the rows of a top or bottom border and in every row beside a right border: there they hold black (in v210 Y 0
 * or 64, U and V 512).
 */
typedef enum KRVFormat {
  /* Packed YUV 4:4:4. */
  VUYA = 0,  /* bytes V, U, Y, A */
  AYUV = 1,  /* bytes A, Y, U, V */
  Y410 = 2,  /* 32-bit word A:2 V:10 Y:10 U:10 */
  Y416 = 3,  /* 16-bit words U, Y, V, A */
  Y32F = 53, /* floats V, U, Y, A; Y from 0 to 1, U and V from -0.5 to 0.5; every code within its levels, written
                and read back, comes back unchanged at any depth and in either range; into a frame of the other
                range it is read as 16-bit codes, as W416 of its own range is (see the guide) */

  /* Packed YUV 4:2:2, by pixel pair. */
  UYVY = 4,  /* bytes U, Y0, V, Y1; "UyVy" declares limited range */
  YUY2 = 5,  /* bytes Y0, U, Y1, V; also "YUYV"; "YuYv" declares limited range */
  YVYU = 6,  /* bytes Y0, V, Y1, U */
  VYUY = 7,  /* bytes V, Y0, U, Y1 */
  Y210 = 8,  /* 16-bit words Y0, U, Y1, V, each with 10 bits at its top; a plain copy from Y216 keeps the low 6 bits */
  Y216 = 9,  /* 16-bit words Y0, U, Y1, V */
  v216 = 78, /* 16-bit words U, Y0, V, Y1 */
  v210 = 10, /* 16 bytes for every started 6 pixels: 32-bit words 0:2 V0:10 Y0:10 U0:10, then likewise Y2 U1 Y1,
                U2 Y3 V1 and Y5 V2 Y4 */

  /* Packed YUV 4:1:1 and 2:1:1; the width is a multiple of 4. */
  Y41P = 11, /* 12 bytes for every started 8 pixels: U0, Y0, V0, Y1, U4, Y2, V4, Y3, Y4, Y5, Y6, Y7; also "Y411" */
  CLJR = 12, /* 4 pixels in a 32-bit word Y3:5 Y2:5 Y1:5 Y0:5 U:6 V:6; converts as 8 bits, as R555 does */
  Y211 = 13, /* 4 pixels in the bytes Y0, U, Y1, V: luma has half the width */

  /* Planar YUV with the planes Y, V, U. The FourCCs marked (UV) name the same format with the planes Y, U, V. */
  YV24 = 14,    /* bytes, 4:4:4; "I444" (UV) */
  YV16 = 20,    /* bytes, 4:2:2; "I422" (UV) */
  YV12 = 28,    /* bytes, 4:2:0; also "IMC1", "IMC2"; "I420", "IYUV", "IMC3", "IMC4" (UV) */
  Fmt411P = 40, /* "411P": bytes, chroma of a quarter of the width */
  Fmt410P = 39, /* "410P": bytes, chroma of a quarter of the width and half the height */
  Fmt211P = 41, /* "211P": bytes, luma of half and chroma of a quarter of the width */
  YVU9 = 42,    /* bytes, chroma of a quarter of the width and height; "YUV9" (UV) */
  W409 = 15,    /* 4:4:4 at 9 to 16 bits; "X409" to "X416" (UV) */
  W410 = 16,
  W411 = 17,
  W412 = 18,
  W413 = 82,
  W414 = 74,
  W415 = 87,
  W416 = 19,
  W209 = 21, /* 4:2:2 at 9 to 16 bits; "X209" to "X216" (UV) */
  W210 = 22,
  W211 = 23,
  W212 = 24,
  W213 = 83,
  W214 = 77,
  W215 = 88,
  W216 = 25,
  W009 = 32, /* 4:2:0 at 9 to 16 bits; "X009" to "X016" (UV) */
  W010 = 33,
  W011 = 34,
  W012 = 35,
  W013 = 84,
  W014 = 76,
  W015 = 89,
  W016 = 36,

  /* Semi-planar YUV: a luma plane, and a plane of U, V pairs. */
  NV12 = 29,    /* bytes, 4:2:0 */
  NV21 = 30,    /* bytes, 4:2:0, pairs V, U */
  NV24 = 31,    /* bytes, 4:4:4 */
  P010 = 37,    /* 4:2:0, 10 bits at the top of each word; converted as 16-bit samples */
  P016 = 38,    /* 4:2:0, 16 bits */
  P210 = 26,    /* 4:2:2, 10 bits at the top of each word; converted as 16-bit samples */
  P216 = 27,    /* 4:2:2, 16 bits */
  Fmt010P = 98, /* "010P": 4:2:0, 10 bits at the bottom of each word */
  Fmt210P = 99, /* "210P": 4:2:2, 10 bits at the bottom of each word */

  /* Grey: one plane of luma. The width is even. */
  GRAY = 79, /* bytes */
  Y09 = 92,  /* " Y09" to " Y16", with a leading space: 9 to 16 bits */
  Y10 = 81,
  Y11 = 93,
  Y12 = 94,
  Y13 = 95,
  Y14 = 96,
  Y15 = 97,
  Y16 = 80,

  /* Packed RGB. */
  BGRA = 43,  /* bytes B, G, R, A; "R32C" declares limited range */
  ARGB = 44,  /* bytes A, R, G, B; "argb" declares limited range */
  RGBA = 67,  /* bytes R, G, B, and a fourth that is read only to be kept where RGBA is copied into RGBA; it is written
                 255 where the last step is the matrix from 8-bit YUV, GRAY or Y32F of the same range (also from
                 packed 8-bit RGB, B32F and XYZ8 under an overlay, brightness or sharpening, which take them through
                 8-bit YUV), and 0 on every other route */
  BGR4 = 49,  /* bytes B, G, R, padding */
  RGB3 = 47,  /* bytes R, G, B */
  BGR3 = 48,  /* bytes B, G, R; "R24C" declares limited range */
  R555 = 45,  /* 16-bit word 0:1 R:5 G:5 B:5; converts as 8 bits, each field shifted up (31 is 248) */
  R565 = 46,  /* 16-bit word R:5 G:6 B:5; converts as 8 bits, as R555 does */
  AR10 = 65,  /* 32-bit word B:10 G:10 R:10 A:2 */
  AB10 = 66,  /* 32-bit word R:10 G:10 B:10 A:2 */
  DPX10 = 70, /* 'D', 'P', 'X', 10: big-endian 32-bit word B:10 G:10 R:10 0:2 */
  b64a = 72,  /* 16-bit words B, G, R, A */
  Format71 = 71, /* big-endian 16-bit words A, R, G, B; no FourCC of its own: KRV_GetFourCCFromKRVFormat gives it
                    'b64a', which the initialisers read as b64a, so set `format` after them */
  B32F = 54,     /* floats B, G, R, A from 0 to 1, carrying 8 bits into every destination but X'Y'Z' deeper than 8
                    bits from limited range: read as 8-bit codes, rounded, but truncated by the scalar code into RGB,
                    and from limited range into full-range X'Y'Z' (a row's last pixels, or all of them without
                    kernels), so that k/255 reads as k on every route and a value between codes may read one lower;
                    written as the 8-bit code over 255, except where the matrix from 8-bit YUV or the curves from
                    PXY8 write it, which leave their values unrounded (see the guide) */

  /* Planar RGB with the planes R, G, B. */
  R24P = 50, /* bytes */
  R27P = 61, /* 9 to 16 bits: a third of the number in the name */
  R30P = 62,
  R33P = 63,
  R36P = 64,
  R39P = 86,
  R42P = 73,
  R45P = 91,
  R48P = 51,

  /* Cinema X'Y'Z'. The FourCC is the name's three letters followed by a byte that holds the depth. */
  XYZ8 = 55,  /* bytes X, Y, Z */
  XYZ12 = 56, /* 16-bit words X, Y, Z of 12 bits */
  PXY8 = 57,  /* planes X, Y, Z of bytes */
  PXY9 = 68,  /* planes X, Y, Z of 9 to 16 bits */
  PXY10 = 58,
  PXY11 = 69,
  PXY12 = 59,
  PXY13 = 85,
  PXY14 = 75,
  PXY15 = 90,
  PXY16 = 60,

  KRV_NO_FORMAT = 100 /* stands for a FourCC that the library does not know */
} KRVFormat;

/* Values of FrameDescriptor.primaries. Any other value stands for BT.709's chromaticities, but remains an id of its
 * own: beside a frame with another id it sends the picture through the colour matrix at 4:4:4. A change of primaries
 * works on the stored codes, and each route treats white in its own way: between RGB frames white and grey stay as
 * they are, give or take a code in the fixed-point lane, whatever the white points; between YUV frames the colour
 * follows the primaries and white points unadapted, so that a grey of one white is no grey of the other; from YUV into
 * RGB neutral chroma stays neutral; and from RGB into YUV the change is folded into the luma weights alone, which
 * keeps grey grey only where the white points agree (see the guide). X'Y'Z' is always reached through BT.709's
 * primaries: between RGB and X'Y'Z' neither id is read, and between YUV and X'Y'Z' the YUV side's matrix takes in the
 * change from the source's id to the destination's, so that both ids count, and colours outside BT.709's gamut are
 * clipped. */
enum PrimariesId {
  KRV_PRIMARIES_BT709 = 0,
  KRV_PRIMARIES_BT470M = 1, /* with illuminant C */
  KRV_PRIMARIES_BT470BG = 2,
  KRV_PRIMARIES_SMPTE170M = 3,
  KRV_PRIMARIES_CUSTOM = 4, /* takes customPrimaries */
  KRV_PRIMARIES_BT2020 = 5,
  KRV_PRIMARIES_DCI_P3 = 6,
  KRV_PRIMARIES_P3_D65 = 7,
  KRV_PRIMARIES_EBU3213 = 8
};

/* Values of FrameDescriptor.matrix, with their Kr and Kb. Any other value stands for BT.709's weights, but remains an
 * id of its own: beside a frame with another id it sends the picture through the colour matrix at 4:4:4. The weights
 * are constants, whatever the frame's primaries: the luma row of the normalised primary matrix of the chromaticities
 * named, rounded to four decimals (FCC's to two). */
enum MatrixId {
  KRV_MATRIX_BT709 = 0,     /* 0.2126, 0.0722: BT.709's primaries with D65 */
  KRV_MATRIX_BT601 = 1,     /* 0.2991, 0.1145: BT.470M's primaries with its white 0.3101, 0.3161 (0.299057, 0.114509) */
  KRV_MATRIX_SMPTE240M = 2, /* 0.2124, 0.0866: SMPTE 170M's primaries with D65 0.3127, 0.3290 (0.212376, 0.086564) */
  KRV_MATRIX_CUSTOM = 3,    /* takes kr and kb */
  KRV_MATRIX_BT2020 = 4,    /* 0.2627, 0.0593: BT.2020's primaries with D65 */
  KRV_MATRIX_FCC = 6        /* 0.30, 0.11: BT.470M's primaries with its white */
};

/* Values of TransformOptions.window. Any other value means Catmull-Rom. */
enum KRVWindow {
  KRV_WINDOW_CATMULL_ROM = 0,
  KRV_WINDOW_LANCZOS2 = 1,
  KRV_WINDOW_MITCHELL = 2,
  KRV_WINDOW_QUADRATIC = 3,
  KRV_WINDOW_GAUSS_NARROW = 4,
  KRV_WINDOW_GAUSS_WIDE = 5
};

/* Bits of FrameDescriptor.flags. */
enum KRVFrameFlags {
  /* Clear on the source: even and odd rows are resampled and scaled as two fields, and overlays drawn on each, under
   * verticalFilterMode 0. Chroma row k then belongs to field k mod 2, as luma row r to field r mod 2: a top border,
   * flip or KRV_swapLinePairs must move the destination's chroma subsampled down by whole pairs of its rows (4 luma
   * rows in 4:2:0 and 4:1:0, 8 in YVU9), or the call gives KRV_INVALID_ARGUMENT. A source shorter than such a pair,
   * whose fields both have chroma, is enlarged before its chroma is coarsened into a destination at least that high,
   * so that each field keeps its own; a field with no chroma row of its own takes the even field's. Each field is
   * scaled by the frame's ratio, and a reduction of several passes takes the frame's height at each pass, each field
   * half of it, so in an odd height or such a reduction a field may come out other than the same field scaled alone
   * (see the guide). A progressive source needs a progressive destination. */
  KRV_progressive = 1 << 0,
  KRV_reservedFrameFlag = 1 << 1, /* set by the initialisers; has no effect */
  /* Clear: 16 to 235, for chroma 240, scaled to the depth. A change of depth within one range shifts and does not fill
   * (full 8-bit 255 becomes 10-bit 1020, limited 235 becomes 940), and narrowing rounds. A change of range takes black,
   * white and neutral chroma (2^(depth - 1)) to their places and spreads the codes between them evenly, but where a
   * side is deeper than 8 bits, full-range chroma takes 2^depth as its white (10-bit 1023 becomes limited 959). Limited
   * X'Y'Z' is the exception: its codes reach the curves as they are, so keep X'Y'Z' full range (see the guide). */
  KRV_fullRange = 1 << 2
};

/* Bits of TransformOptions.flags. */
enum KRVOptionFlags {
  /* Compute matrices in floating point instead of fixed point. Without it the float lane is still taken from X'Y'Z'
   * into RGB, between B32F and YUV, for colour values that fixed point cannot hold, and between X'Y'Z' and YUV where
   * either side is deeper than 8 bits, except from XYZ8 into YUV, and from VUYA or AYUV into X'Y'Z' unless a limited
   * one goes into full range, which convert at 8 bits. Y32F counts as 8 bits beside XYZ8 and PXY8 of its own range,
   * except from limited PXY8 into limited Y32F. */
  KRV_preferFloat = 1 << 0,
  /* exchange rows 2k and 2k + 1 of every plane of the destination's subsampling, at the source's size (the
   * destination's where a source too short for the destination's chroma is enlarged first, see KRV_progressive):
   * after chroma is resampled, before the vertical filter and resizing, so 4:2:0 chroma moves two luma rows where
   * luma moves one; an odd last row stays (but see KRV_progressive); chroma with a row for each luma row, as YV24's,
   * moves one row with the luma, whatever the source's subsampling */
  KRV_swapLinePairs = 1 << 1,
  /* Each of the three "no" bits forbids its own level only. Most steps have SSE2 kernels alone, which this bit sends to
   * the scalar rows; three keep their AVX2 kernels: v210's unpacking, the narrowing of deeper samples to 8 bits, and
   * chroma's halving or quartering down where the source or the destination is deeper than 8 bits (see the guide). */
  KRV_noSse2Kernels = 1 << 2,
  KRV_noSse41Kernels = 1 << 3,     /* no kernel has this level */
  KRV_singleThread = 1 << 4,       /* run on the calling thread alone, whatever `threads` says */
  KRV_customSiting = 1 << 6,       /* filter at the descriptors' siting instead of centred; see lumaSiting */
  KRV_reservedOptionFlag = 1 << 7, /* set by every KRV_Transform; has no effect */
  KRV_noAvx2Kernels = 1 << 8
};

/* A frame given by its plane addresses, for KRV_InitFrame. Planes come in the order of the FourCC. */
typedef struct FrameRecord {
  uint32_t width;  /* pixels */
  uint32_t height; /* rows */
  uint32_t fourCC;
  uint32_t reserved0;
  void* plane[3]; /* first row of each plane */
  uint64_t reserved1;
  int32_t pitch[3]; /* bytes from one row to the next; negative for a bottom-up plane */
  uint32_t reserved2;
} FrameRecord;

/* A frame given by offsets into one buffer, for KRV_InitFrameBuffer. Planes come in the order of the FourCC. */
typedef struct BufferLayout {
  uint32_t width;  /* pixels */
  uint32_t height; /* rows */
  uint32_t fourCC;
  /* Entries of pitch and offset to take, 0 to 4; more gives KRV_INVALID_ARGUMENT. Where the FourCC names the planes
   * Y, U, V ("I420" and its like), entries 1 and 2 are taken whatever planeCount says: 0 leaves plane 0 null but still
   * fills planes 1 and 2. Entries beyond the format's planes are copied into the descriptor, which leaves them unused.
   */
  uint32_t planeCount;
  int32_t pitch[4];  /* bytes from one row to the next; negative for a bottom-up plane */
  int32_t offset[4]; /* bytes from the base address to the plane's first row */
} BufferLayout;

/* One frame as KRV_Transform takes it. The defaults are those that the two initialisers store. */
typedef struct FrameDescriptor {
  uint32_t format;   /* a KRVFormat */
  uint32_t width;    /* pixels: 1 to 2^30, a multiple of the horizontal subsampling */
  uint32_t height;   /* rows: 1 to 2^30, a multiple of the vertical subsampling */
  int32_t stride[4]; /* bytes from one row to the next, at least a row's bytes in magnitude; negative: bottom-up */
  uint32_t reserved0;
  /* First row of each plane, in the order Y, V, U or R, G, B or X, Y, Z; any alignment. Entries beyond the format's
   * planes, plane[3] and stride[3] always, are neither checked nor used for the picture, but as with any plane, a
   * change in their stride or 16-byte alignment makes the call build its pipeline anew. */
  void* plane[4];
  /* Source only: columns in memory left and right of the picture to convert with it, as if `width` included them; on
   * the left a multiple of the subsampling and the pixel group, on the right of the subsampling; default 0. The
   * destination must be as wide as the widened picture, or the widened picture is resized into it. */
  uint32_t extraLeft;
  uint32_t extraRight;
  uint64_t reserved1;
  uint32_t primaries; /* a PrimariesId; default BT.709 */
  /* xR, yR, xG, yG, xB, yB, xW, yW, each 0 to 1; read with KRV_PRIMARIES_CUSTOM. Between RGB and YUV, between YUV and
   * X'Y'Z' and through the colour matrix, two matrices must each have a determinant whose magnitude exceeds
   * 32 x 2^-23 (3.8e-6) times the cube of that of its largest entry, or the call gives status 2. The first has a column
   * x, y, 1 - x - y for each of red, green and blue: its determinant is twice the area of their triangle. The second is
   * the first with its columns scaled to add up to xW / yW, 1, (1 - xW - yW) / yW, and its determinant falls to 0 as
   * white nears a side of the triangle: with red, green and blue at (1, 0), (0, 1) and (0, 0), white at (0.5, 0.5 - d)
   * needs a d of 1.95e-6 or more. Both are computed in single precision, so the bound is a band: matrices were taken
   * from 0.98 times it, and refused up to 1.011 times it with primaries far apart, but up to 1.28 times with primaries
   * close together (a small triangle around white), as the second takes the rounding of the first's inverse. */
  float customPrimaries[8];
  uint32_t transfer; /* an id, 0 to 9; 6 and values above 9 mean 0; only compared with the other side's; default 0 */
  uint32_t matrix;   /* a MatrixId; default BT.709 */
  /* Luma weights of red and blue, each 0 to 1; read with KRV_MATRIX_CUSTOM. Each colour's chroma is its difference
   * from luma times 0.5 / max(w, 1 - w), w being its weight: the usual 0.5 / (1 - w) up to 0.5, but 0.5 / w above it,
   * so that this chroma spans only (1 - w) / w of its range, both ways, and lies off the usual equations: with kr 0.2
   * and kb 0.55, R24P yellow 255 255 0 gives U 23 (24 in the float lane) where they give 0.5, and with kb 0.9 U lies
   * up to 113.5 8-bit codes off; YUV made by them is read as RGB with that colour difference stretched by w / (1 - w).
   * Where a matrix inverts them, from a YUV source into another family and on both sides of the colour matrix between
   * YUV frames, they must leave green a weight |1 - kr - kb| above 2^-16 x max(kr, kb)^5, give or take 3% for
   * rounding, or the call gives status 2: above 4.8e-7 beside 0.5 and 0.5, and above 1.5e-5 beside 0 and 1. Into YUV
   * from RGB or X'Y'Z' even kr + kb = 1 is taken. */
  float kr;
  float kb;
  /* Sample offsets, read only under KRV_customSiting: entry 0 by the steps that filter a plane vertically, entry 1 by
   * those that resample it across, 2 and 3 never, and none by resizing. chromaSiting serves the chroma planes, in
   * chroma resampling and in the filters of verticalFilterMode; lumaSiting the other planes (luma, R, G, B, X, Y, Z),
   * in the filters of verticalFilterMode, and across only where the luma of 211P or Y211 is resampled. A filter's
   * window moves by the change in ratio x destination siting - source siting, in source samples (3/4 of that in the
   * three-tap filters of a ratio of 1), while its taps stay on the samples that the centred window reads, so the
   * picture follows only small moves (see the guide). Each -0.5 to 0.5, checked with or without the flag, the unused
   * ones too; default 0.5. */
  float lumaSiting[4];
  float chromaSiting[4];
  uint32_t flags; /* KRVFrameFlags; default progressive and full range */
  uint8_t reserved2[2560];
} FrameDescriptor;

/* Values of OverlayBitmap.mode. */
enum KRVOverlayMode {
  KRV_OVERLAY_BLEND = 0, /* the bitmap holds the opacity */
  KRV_OVERLAY_COPY = 1   /* every value but 0 replaces the picture's luma, shifted to its depth */
};

/* An 8-bit bitmap drawn onto the source picture's luma before it is resized; one node of a list, drawn in its order,
 * each on what the one before left. Under every value but 0, in either mode, the picture's chroma becomes neutral, so
 * the covered area turns grey. Where chroma is subsampled, it follows the bitmap in groups of the subsampling counted
 * from the bitmap's corner: a group's first value decides for the chroma sample beneath it, and a group cut short by
 * the bitmap's edge changes no chroma. On an interlaced source each field is drawn as a picture of its own, with the
 * bitmap's rows that lie on it, so that in 4:2:0 a group spans four rows of the frame. The call moves x and
 * y so that the bitmap lies within the source's width and height without the extra columns, though x counts from the
 * first column of extraLeft: the last extraLeft + extraRight columns of the widened picture take no bitmap. */
typedef struct OverlayBitmap {
  struct OverlayBitmap* next; /* or null */
  uint32_t mode;              /* a KRVOverlayMode */
  uint32_t reserved;
  const uint8_t* pixels; /* `height` rows of `width` bytes, without padding */
  int32_t x;             /* left column in the source picture, counted from its first column of extraLeft */
  int32_t y;             /* top row in the source picture */
  uint32_t width;        /* at most the source's width, without its extra columns */
  uint32_t height;       /* at most the source's height */
} OverlayBitmap;

/* The options of one KRV_Transform call. All zero is a plain conversion on all processors. */
typedef struct TransformOptions {
  uint16_t flags; /* KRVOptionFlags */
  uint16_t reserved0;
  /* A KRVWindow, for chroma resampling and verticalFilterMode but 1. Resizing always takes Lanczos-3 on 8 taps: a
   * reduction stretches it by each pass's ratio and cuts it to them, and moves the picture a little (see the guide). */
  uint32_t window;
  /* 0 none; 1 blur vertically, each row from three; 2 and 3 rebuild the picture from the even or the odd field, each
   * row from four of the field's rows, which moves the picture up by 0.34 to 1.47 rows and keeps no row but the
   * field's last under mode 3, or a field of one row; the rows below the field's last row repeat it (see the guide);
   * any other: as 1, but with `window`, which blurs with the Gauss and quadratic windows and sharpens with the others,
   * the default among them: 8-bit rows alternating 100 and 200 become 81 and 219 under Catmull-Rom (82.6 and 217.4 at
   * 16 bits, whose taps are finer). The source's KRV_progressive has no effect on it, and under any mode but 0 none on
   * chroma resampling and resizing either: they treat an interlaced source as progressive. */
  uint32_t verticalFilterMode;
  /* Brightness, sharpening and overlays give KRV_UNSUPPORTED where the source, whatever the destination, is planar RGB,
   * AR10, AB10, b64a, Format71, or X'Y'Z' other than XYZ8. */
  /* -100 to 100, clamped; 0 none: brightness x (2^(n-1) - 1) / 100 codes, truncated toward 0, are added to n-bit luma
   * (125 at 99 at 8 bits) */
  int32_t brightness;
  /* Not 0: chroma subsampled unevenly across and down (4:2:2, 411P, Y41P, CLJR, 410P, 211P, Y211) passes through 4:4:4
   * on its way into a destination with subsampled chroma, its own format included, which thus resamples it (and the
   * luma of 211P and Y211), clipped to the levels in limited range; every other picture comes out the same, but a
   * plain copy becomes a conversion: alpha is written opaque, padding 0, Y32F is taken through 16-bit codes and B32F
   * through 8-bit ones, as it is read into RGB. Among BGRA, ARGB, AYUV and VUYA alpha is opaque in every pair. */
  uint32_t upsampleUnevenChroma;
  uint32_t reserved1;
  /* not 0: the picture inside the border is written upside down, each of its rows; an even height swaps the parity of
   * the fields (see KRV_progressive) */
  uint32_t flip;
  /* At most so many threads, the caller included, and at most 128; below 1, one for each processor that the thread
   * calling KRV_Create may run on (its affinity mask). Never more than a quarter of the destination's rows, and in a
   * vertical enlargement a quarter of the source's rows less one: 8 rows enlarged to 24 run on one thread. */
  int32_t threads;
  /* -100 (soften) to 100, clamped; 0 none. Each luma sample gains k/32 of its distance above the mean of its eight
   * neighbours, rounded down: k is 0.96 x sharpen rounded to the nearest above 0 (3 times the distance at 100), and
   * 0.32 x sharpen + 0.5 rounded toward 0 below 0, so -1 to -4 do nothing and -100 moves a sample 31/32 of the way to
   * the mean, which reverses fine detail. */
  int32_t sharpen;
  /* The RGB curve when converting to or from X'Y'Z': 0 sRGB, else a power of 2.2. The colour is taken with BT.709's
   * primaries and the white X 0.95047, Y 1, Z 1.08883 (see primaries): at 48 cd/m2 W416 white gives PXY16 62149
   * 63375 65484, for the exact 62148.9 63375.1 65483.9. */
  uint32_t xyzRgbCurve;
  /* 0: RGB white has 48 cd/m2 in X'Y'Z'; 1 is refused in every conversion; 2 or any other: whiteLuminance, above 0 */
  uint32_t whiteLuminanceMode;
  /* cd/m2 given to RGB white: raising it brightens X'Y'Z' written from RGB, which saturates sooner (R36P white into
   * PXY12 has Z 4095 from 48.0872 and all three from 55.085182 in the fixed-point lane, and in the float lane from
   * 48.08256 and 55.081623 on the kernels and from 48.082546 and 55.081604 on the rows), and darkens RGB written from
   * X'Y'Z'. Refused when 0 (as left zeroed), -0, negative or not finite under a mode but 0, between X'Y'Z' and another
   * family. */
  float whiteLuminance;
  /* Destination pixels to paint black. The picture fills the rectangle inside, which must start and end on a chroma
   * sample and a pixel group, or the call gives KRV_INVALID_ARGUMENT. Grey's pixels come in pairs, so a left or right
   * border on GRAY and Y09 to Y16 is even, as in 4:2:2 and 4:2:0. v210 counts in the 128-byte blocks of 48 pixels that
   * its rows customarily take: the rectangle starts on one, and ends on one unless borderRight is 0. An odd borderTop
   * moves each field onto the other's rows (see KRV_progressive). */
  uint32_t borderLeft;
  uint32_t borderTop;
  uint32_t borderRight;
  uint32_t borderBottom;
  /* 0 to 10: a reduction whose ratio, rounded up to a power of 2, is 2^h takes h - level x (h - 1) / 10 passes, rounded
   * to the nearest with ties toward fewer: one for each halving at 0, best, and one at 10, fastest. */
  uint32_t downscaleLevel;
  uint8_t reserved2[2012];
  /* An IThreadPool (krv_thread_pool.h), or null for the library's own. A call given one ends the context's own
   * workers, and the next call without one that runs on several threads starts them anew. */
  void* threadPool;
  OverlayBitmap* overlays; /* or null */
  uint8_t reserved3[496];
} TransformOptions;

static_assert(sizeof(FrameRecord) == 64, "FrameRecord is shared with the library");
static_assert(sizeof(BufferLayout) == 48, "BufferLayout is shared with the library");
static_assert(sizeof(FrameDescriptor) == 2728, "FrameDescriptor is shared with the library");
static_assert(sizeof(OverlayBitmap) == 40, "OverlayBitmap is shared with the library");
static_assert(sizeof(TransformOptions) == 2592, "TransformOptions is shared with the library");
static_assert(offsetof(FrameDescriptor, primaries) == 80 && offsetof(FrameDescriptor, flags) == 164, "layout");
static_assert(offsetof(TransformOptions, borderLeft) == 48 && offsetof(TransformOptions, threadPool) == 2080, "layout");

/* Holds the pipeline of the last request and the worker threads. A context serves one thread at a time; different
 * contexts share nothing. */
typedef struct KRVContext KRVContext;

/* Given "malloc" or "free", returns the host's function of that kind, or null. Unless it gives both, the library uses
 * the system's two. Their blocks may have any alignment: the library aligns within them what it needs, and writes
 * only inside them. A context calls them only on the thread that calls its KRV_Create, KRV_Transform or KRV_Destroy,
 * never on its workers or a pool's threads, but contexts on several threads call them at once: functions that such
 * contexts share must be thread-safe. */
typedef void* (*KRVLookupFunction)(const char* name);

/* Returns a new context, or null when memory is short. `lookup` may be null. */
KRV_API KRVContext* KRV_Create(KRVLookupFunction lookup);

/* Stops the context's threads and frees all that it holds. Null is ignored. */
KRV_API void KRV_Destroy(KRVContext* context);

/* Fill a descriptor with the defaults and the given frame, bringing the planes into the library's order.
 * Return a KRVStatus: KRV_INVALID_ARGUMENT for a null pointer, for an unknown FourCC, or for a BufferLayout of more
 * than four planes. An unknown FourCC still gets every default (progressive, full range and KRV_reservedFrameFlag,
 * every siting 0.5, BT.709 primaries and matrix, transfer 0), the width and the height, and `format` KRV_NO_FORMAT:
 * KRV_InitFrame leaves every plane null and every stride 0, and KRV_InitFrameBuffer takes the layout's planes in the
 * order given. */
KRV_API int32_t KRV_InitFrame(FrameDescriptor* descriptor, const FrameRecord* record);
KRV_API int32_t KRV_InitFrameBuffer(FrameDescriptor* descriptor, uint8_t* base, const BufferLayout* layout);

/* Converts one frame and returns a KRVStatus. The destination comes first; the frames must not overlap.
 *
 * Only the bytes of the source's rows are read and only the bytes of the destination's rows are written. The picture
 * does not depend on threads, alignment, strides or earlier calls, so long as the threads of a host's pool round to
 * nearest (see krv_thread_pool.h). A call that repeats the last one with other plane addresses of the same 16-byte
 * alignment allocates nothing, unless it has a border or a flip. A destination whose planes and strides are multiples
 * of 32, or of 16 in a step without AVX2 kernels, is written past the cache, and on some machines twice as slowly or
 * more if its planes all lie at one offset within a 4 KiB page: give them offsets some cache lines apart.
 *
 * The call writes back into the host's records, some of it even when it then fails:
 *   - options->flags gains the "no" bit of every level that the processor lacks, and KRV_reservedOptionFlag;
 *   - both descriptors receive the kr, kb and customPrimaries that their ids stand for; an invalid transfer becomes 0;
 *   - x and y of each overlay are moved so that the bitmap lies within the source's width and height, as they are
 *     before the extra columns are added;
 *   - once the request has passed its checks, the source's width and planes grow to include extraLeft and extraRight,
 *     also when the call then fails. Restore them before the next call.
 *   - the destination's border is painted at the same point, so a call that then fails leaves it painted, and the rest
 *     of the destination unchanged.
 * A call that fails with status 1 or 3 has passed the checks, and so has one that fails with status 2 for its
 * whiteLuminance (not above 0, or not finite), for colour values that leave a matrix too near singular (see
 * customPrimaries and kr) or for KRV_swapLinePairs on interlaced chroma (see KRV_progressive); any other status 2
 * comes from the checks.
 */
KRV_API int32_t KRV_Transform(KRVContext* context, FrameDescriptor* destination, FrameDescriptor* source,
                              TransformOptions* options);

/* Returns the FourCC of a KRVFormat, or 0 for none. With `alias` not 0, returns the limited-range FourCC instead where
 * the format has one. Format71 gives 'b64a', which leads back to b64a, not to Format71. */
KRV_API uint32_t KRV_GetFourCCFromKRVFormat(uint32_t format, int32_t alias);

enum KRVExtension { KRV_EXTENSION_QUERY = 1 };

/* What the extension query writes. The texts have no terminating zero. */
enum KRVQuery {
  KRV_QUERY_PRESENT = 3, /* the 32-bit value 1 */
  KRV_QUERY_VERSION = 4, /* 12 characters */
  KRV_QUERY_PLATFORM = 5 /* 14 characters */
};

/* Answers a KRVQuery into `out` and returns 0. Returns 1 for any other query or a null `out`. */
typedef int32_t (*KRVQueryFunction)(int32_t query, void* out);

/* Returns the extension query for KRV_EXTENSION_QUERY, and null for any other id. */
KRV_API KRVQueryFunction KRV_GetAPIExt(int32_t id);

#ifdef __cplusplus
}
#endif

#endif /* KRV_H_ */
