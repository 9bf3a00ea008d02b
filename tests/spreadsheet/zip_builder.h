/*
 * Packs a map of part names to contents into a zip archive held in memory with libzip and returns
 * the archive's bytes. MinimalWorkbook supplies such a map for a one-sheet workbook, built from
 * the caller's sheet data and shared strings, and ZipBytes turns it into a file image. Because
 * Parts is a std::map, parts are added in sorted name order, and a test changes a part by
 * assigning to its key or drops it by erasing the key before calling ZipBytes.
 */
#pragma once
// Builds small zip packages in memory for tests and fuzz seeds: a minimal workbook whose parts
// a test can replace or leave out.
#include <zip.h>

#include <map>
#include <stdexcept>
#include <string>

namespace dapan::testing {

using Parts = std::map<std::string, std::string>;

inline std::string ZipBytes(const Parts& parts) {
  zip_error_t error;
  zip_error_init(&error);
  // The archive is written into this growable buffer, which starts empty.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // ZIP_TRUNCATE starts the archive empty rather than reading an existing one from the buffer.
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open_from_source");
  // An extra reference keeps the buffer alive after zip_close, which would otherwise free it with
  // the archive; zip_source_free below drops this reference.
  zip_source_keep(buffer);
  for (const auto& [name, bytes] : parts) {
    // With freep 0 the bytes are neither copied nor freed by libzip, so the strings in parts must
    // stay alive until zip_close reads them.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  // The archive data is written into the buffer only here.
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
  // The buffer is reopened for reading, and the size is taken by seeking to the end, so the read
  // below fetches the whole archive in one call.
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  std::string out(static_cast<std::size_t>(size), '\0');
  zip_source_read(buffer, out.data(), static_cast<zip_uint64_t>(size));
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return out;
}

// A one-sheet workbook: sheet_data is the content of <sheetData>, strings the <si> items.
inline Parts MinimalWorkbook(const std::string& sheet_data, const std::string& strings = "<si><t>a</t></si>") {
  const std::string ns = "http://schemas.openxmlformats.org/";
  return {
      {"[Content_Types].xml",
       "<Types xmlns=\"" + ns + "package/2006/content-types\"><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
      {"_rels/.rels", "<Relationships xmlns=\"" + ns + "package/2006/relationships\"><Relationship Id=\"r1\" Type=\"" +
                          ns + "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                              "officeDocument/2006/relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rS\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"" + ns + "package/2006/relationships\"><Relationship Id=\"rS\" Type=\"" + ns +
           "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rT\" Type=\"" +
           ns + "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/sharedStrings.xml", "<sst xmlns=\"" + ns + "spreadsheetml/2006/main\">" + strings + "</sst>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\"><sheetData>" + sheet_data + "</sheetData></worksheet>"},
  };
}

}  // namespace dapan::testing
