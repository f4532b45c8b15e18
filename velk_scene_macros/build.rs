//! Builds the C++ core with CMake and links it into the proc-macro.
//!
//! The core is the CMake project at the repository root. Its static
//! libraries are built position-independent (the macro is a shared object
//! that rustc loads) and linked in dependency order, so the loaded macro
//! needs nothing beyond the C++ runtime.

use std::env;
use std::path::{Path, PathBuf};
use std::process::Command;

/// The core's static libraries, each before the ones it depends on.
const LIBRARIES: &[&str] = &[
    "velk_scene_core",
    "vsn_codegen",
    "vsn_parse",
    "velk_ecs_macro_logic",
    "velk_macro_utils",
    "toml",
    "syntax",
    "tokens",
];

/// What a change of makes the core stale, relative to the repository root.
const WATCHED: &[&str] = &[
    "CMakeLists.txt",
    "tokens",
    "syntax",
    "toml",
    "velk_macro_utils",
    "velk_ecs_macro_logic",
    "velk_scene_macros/CMakeLists.txt",
    "velk_scene_macros/src",
];

fn main() {
    let manifest_dir = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("cargo sets this"));
    let root = manifest_dir
        .parent()
        .expect("the crate lives in the repository")
        .to_path_buf();
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("cargo sets this"));
    let build_dir = out_dir.join("cmake-build");

    for watched in WATCHED {
        let path = root.join(watched);
        if path.exists() {
            println!("cargo:rerun-if-changed={}", path.display());
        }
    }
    println!("cargo:rerun-if-env-changed=CXX");

    let cmake = env::var("CMAKE").unwrap_or_else(|_| "cmake".to_string());
    let jobs = env::var("NUM_JOBS").unwrap_or_else(|_| "4".to_string());
    // A release build's core is compiled -O2, as the developers' builds
    // (with -Werror: g++ 12 warns falsely about some string code at -O3). A
    // debug build's is -O1: about a quarter less to compile, for about a
    // tenth more instructions per expansion (cargo builds a debug
    // proc-macro's own Rust unoptimized).
    let optimize = if env::var("PROFILE").as_deref() == Ok("release") {
        "-O2"
    } else {
        "-O1"
    };
    let mut configure = Command::new(&cmake);
    // Ninja runs every library's batches at once; Make finishes one
    // library's objects before it starts the next. CMake reads the variable
    // only for a new build folder, so a folder keeps its generator.
    if env::var_os("CMAKE_GENERATOR").is_none() && have_ninja() {
        configure.env("CMAKE_GENERATOR", "Ninja");
    }
    configure
        .arg("-S")
        .arg(&root)
        .arg("-B")
        .arg(&build_dir)
        .arg("-DCMAKE_BUILD_TYPE=Release")
        .arg(format!("-DCMAKE_CXX_FLAGS_RELEASE={optimize} -DNDEBUG"))
        .arg("-DVELK_BUILD_TESTS=OFF")
        .arg("-DVELK_BUILD_BENCH=OFF")
        .arg("-DVELK_BUILD_FUZZ=OFF")
        .arg("-DVELK_SANITIZE=")
        // One unity batch per job (at least one per library), so that each
        // job compiles its share of the core in one go.
        .arg(format!("-DVELK_UNITY_BATCHES={jobs}"))
        .arg("-DCMAKE_POSITION_INDEPENDENT_CODE=ON");
    run(&mut configure, "configure the C++ core with CMake");

    let mut build = Command::new(&cmake);
    build
        .arg("--build")
        .arg(&build_dir)
        .arg("--target")
        .arg("velk_scene_macro_libs")
        .arg(CONTRACT_PRINTER)
        .arg("-j")
        .arg(&jobs);
    run(&mut build, "build the C++ core");
    write_contract(&build_dir, &out_dir);

    // A library without sources yet is an interface target with no archive.
    for name in LIBRARIES {
        if let Some(dir) = find_file(&build_dir, &format!("lib{name}.a")) {
            println!("cargo:rustc-link-search=native={}", dir.display());
            println!("cargo:rustc-link-lib=static={name}");
        }
    }
    println!("cargo:rustc-link-lib=dylib=stdc++");
}

/// The C++ program that prints the bridge's contract for lib.rs.
const CONTRACT_PRINTER: &str = "velk_bridge_contract";

/// Runs the contract printer and keeps its output as `bridge_contract.rs`.
fn write_contract(build_dir: &Path, out_dir: &Path) {
    let Some(dir) = find_file(build_dir, CONTRACT_PRINTER) else {
        panic!("the C++ build made no {CONTRACT_PRINTER} program");
    };
    let program = dir.join(CONTRACT_PRINTER);
    let output = Command::new(&program)
        .output()
        .unwrap_or_else(|error| panic!("could not run {}: {error}", program.display()));
    if !output.status.success() {
        panic!("{} exited with {}", program.display(), output.status);
    }
    let target = out_dir.join("bridge_contract.rs");
    std::fs::write(&target, &output.stdout)
        .unwrap_or_else(|error| panic!("could not write {}: {error}", target.display()));
}

fn have_ninja() -> bool {
    Command::new("ninja")
        .arg("--version")
        .stdout(std::process::Stdio::null())
        .stderr(std::process::Stdio::null())
        .status()
        .is_ok_and(|status| status.success())
}

fn run(command: &mut Command, what: &str) {
    let status = command
        .status()
        .unwrap_or_else(|error| panic!("could not run {command:?} to {what}: {error}"));
    if !status.success() {
        panic!("failed to {what}: {command:?} exited with {status}");
    }
}

/// The folder below `dir` that holds `file`, if any.
fn find_file(dir: &Path, file: &str) -> Option<PathBuf> {
    let mut pending = vec![dir.to_path_buf()];
    while let Some(current) = pending.pop() {
        let entries = match std::fs::read_dir(&current) {
            Ok(entries) => entries,
            Err(_) => continue,
        };
        for entry in entries.flatten() {
            let path = entry.path();
            let Ok(kind) = entry.file_type() else {
                continue;
            };
            if kind.is_dir() {
                if path.file_name().is_some_and(|n| n == "CMakeFiles") {
                    continue;
                }
                pending.push(path);
            } else if path.file_name().is_some_and(|n| n == file) {
                return Some(current);
            }
        }
    }
    None
}
