// One host call with a text result, through a real JVM against the
// registry of the desktop host and the tests. The JVM runs in this process
// with the Java test host's HostActivity on its class path.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <string>

#include "core/HostActivityBridge.h"
#include "engine/jni/JavaHostBridge.h"
#include "engine/jni/JniSupport.h"
#include "engine/platform/HostBridge.h"

using engine::HostBridge;

namespace {

// Times the same text call through HostActivityBridge twice, answered once by a lambda in the
// registry and once by a Java class over JNI. main starts the VM before any benchmark runs,
// because the JNI route needs the VM, environment and class handed to initialize(). Both sides
// answer with this one value, which keeps the work comparable and lets the JNI result be checked.
const char* const kUuid = "3f2a9c1e-7b4d-4e8a-9c21-5d6e7f8a9b0c";

void BM_HostCallString_Registry(benchmark::State& state) {
    HostBridge::setBackend(nullptr);
    HostBridge::registerString(HostActivityBridge::kClassName, "getOpenUUIDValue", [] { return kUuid; });
    for (auto _ : state) benchmark::DoNotOptimize(HostActivityBridge::callString("getOpenUUIDValue"));
    HostBridge::clear();
}
BENCHMARK(BM_HostCallString_Registry);

void BM_HostCallString_Jni(benchmark::State& state) {
    engine::jni::useJavaHostBridge();
    for (auto _ : state) benchmark::DoNotOptimize(HostActivityBridge::callString("getOpenUUIDValue"));
    // Checked once after the loop, so the comparison adds nothing to the timed calls.
    if (HostActivityBridge::callString("getOpenUUIDValue") != kUuid)
        state.SkipWithError("wrong answer over JNI");
    // Takes the Java backend out again, so that a benchmark run later does not go through the VM.
    HostBridge::setBackend(nullptr);
}
BENCHMARK(BM_HostCallString_Jni);

// The VM, with HostActivity answering kUuid.
bool startVm() {
    // Kept in a named string because the option below stores only a pointer into it, which must
    // stay valid until the VM is created.
    std::string classPath = std::string("-Djava.class.path=") + ZQFZ_JVM_HOST_CLASS_DIR;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr}};
    // The 1 is the length of options, and JNI_FALSE makes the VM refuse to start on an option it
    // does not know.
    JavaVMInitArgs args{JNI_VERSION_1_6, 1, options, JNI_FALSE};
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return false;
    jclass host = env->FindClass(HostActivityBridge::kClassName);
    if (!host) return false;
    engine::jni::initialize(vm, env, host);
    jfieldID uuid = env->GetStaticFieldID(host, "uuid", "Ljava/lang/String;");
    if (!uuid) return false;
    env->SetStaticObjectField(host, uuid, engine::jni::toJava(env, kUuid));
    // Also catches an exception raised while the Java string was made or stored.
    return !env->ExceptionCheck();
}

}  // namespace

int main(int argc, char** argv) {
    if (!startVm()) {
        std::fprintf(stderr, "no JVM with the test host's classes from %s\n", ZQFZ_JVM_HOST_CLASS_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
