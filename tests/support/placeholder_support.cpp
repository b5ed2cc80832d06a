// Placeholder until the first shared test helper lands.
namespace { [[maybe_unused]] int placeholder_support; }
