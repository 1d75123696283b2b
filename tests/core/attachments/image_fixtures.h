#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

namespace quelta::testing {

// A smooth picture: it compresses well, so smaller copies of it are smaller files.
inline QImage gradient(int width, int height, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, format);
  for (int y = 0; y < height; ++y) {
    uchar* line = image.scanLine(y);
    if (format == QImage::Format_Grayscale8) {
      for (int x = 0; x < width; ++x)
        line[x] = uchar((x / 16 + y / 16) & 0xFF);
    } else {
      auto* pixels = reinterpret_cast<QRgb*>(line);
      for (int x = 0; x < width; ++x)
        pixels[x] = qRgb((x / 8) & 0xFF, (y / 8) & 0xFF, ((x + y) / 16) & 0xFF);
    }
  }
  return image;
}

// Seeded noise: it compresses badly, so a PNG of it is larger than a rough JPEG.
inline QImage noise(int width, int height) {
  QRandomGenerator random(42);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      pixels[x] = random.generate() | 0xFF000000u;
  }
  return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  if (!writer.write(image))
    qFatal("cannot encode %s: %s", format, qPrintable(writer.errorString()));
  return bytes;
}

// A little-endian 16-bit number, as GIF headers hold them.
inline void appendLe16(QByteArray& out, int v) {
  out.append(char(v & 0xFF));
  out.append(char((v >> 8) & 0xFF));
}

// Qt reads GIF but does not write it. Codes are written at 9 bits without compression, a clear code
// every 250 pixels keeping the code width fixed; each frame shifts the picture.
inline QByteArray gif(int width, int height, int frames) {
  QByteArray out("GIF89a");
  appendLe16(out, width);
  appendLe16(out, height);
  out.append(char(0xF7));  // global colour table of 256 entries
  out.append(char(0));
  out.append(char(0));
  for (int i = 0; i < 256; ++i) {
    out.append(char(i));
    out.append(char(255 - i));
    out.append(char(i / 2));
  }
  for (int frame = 0; frame < frames; ++frame) {
    out.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);  // graphic control: 100 ms
    out.append(char(0x2C));
    appendLe16(out, 0);
    appendLe16(out, 0);
    appendLe16(out, width);
    appendLe16(out, height);
    out.append(char(0));
    out.append(char(8));  // minimum code size
    QByteArray data;
    quint32 accumulator = 0;
    int bits = 0;
    const auto code = [&](int value) {
      accumulator |= quint32(value) << bits;
      bits += 9;
      while (bits >= 8) {
        data.append(char(accumulator & 0xFF));
        accumulator >>= 8;
        bits -= 8;
      }
    };
    int sinceClear = 250;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (sinceClear == 250) {
          code(256);
          sinceClear = 0;
        }
        code((x / 4 + y / 4 + frame * 7) & 0xFF);
        ++sinceClear;
      }
    }
    code(257);
    if (bits > 0)
      data.append(char(accumulator & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
      const QByteArray block = data.mid(at, 255);
      out.append(char(block.size()));
      out.append(block);
    }
    out.append(char(0));
  }
  out.append(char(0x3B));
  return out;
}

// A GIF of a few dozen bytes whose screen and one frame claim a size; its two-colour frame holds one code.
inline QByteArray tinyGif(int width, int height) {
  QByteArray out("GIF89a");
  appendLe16(out, width);
  appendLe16(out, height);
  out.append(QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9));  // two colours
  out.append(char(0x2C));
  appendLe16(out, 0);
  appendLe16(out, 0);
  appendLe16(out, width);
  appendLe16(out, height);
  out.append(QByteArray("\x00\x02\x02\x44\x01\x00\x3b", 7));
  return out;
}

// A BMP header that claims a size; the pixels are missing, which a header read does not notice.
inline QByteArray bmpHeaderOnly(qint32 width, qint32 height) {
  QByteArray out("BM");
  const auto le32 = [&out](qint64 v) {
    for (int i = 0; i < 4; ++i)
      out.append(char((v >> (8 * i)) & 0xFF));
  };
  const auto le16 = [&out](int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
  };
  le32(54 + qint64(width) * height * 3);
  le32(0);
  le32(54);
  le32(40);
  le32(width);
  le32(height);
  le16(1);
  le16(24);
  for (int i = 0; i < 6; ++i)
    le32(0);
  return out;
}

}  // namespace quelta::testing
