// Placeholder translation unit so the support library always has a source; helpers grow here.
namespace vltest {
const char* sourceDir() { return VELINORA_SOURCE_DIR; }
}  // namespace vltest
