// Placeholder so the library exists before its first unit lands; remove when one does.
namespace { [[maybe_unused]] int placeholder_browse; }
