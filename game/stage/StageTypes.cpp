// The stage's component types.
namespace shmup {

void registerStageTypes() {}

}  // namespace shmup
