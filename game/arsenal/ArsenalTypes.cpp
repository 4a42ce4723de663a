// The arsenal's component types.
namespace shmup {

void registerArsenalTypes() {}

}  // namespace shmup
