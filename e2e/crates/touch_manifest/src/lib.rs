//! A test macro that moves the modification time of the manifest of the
//! crate being compiled two seconds forward and expands to nothing. Written
//! between scene macro calls, it changes the manifest in the middle of one
//! rustc run.

use proc_macro::TokenStream;
use std::time::Duration;

#[proc_macro]
pub fn touch_manifest(_input: TokenStream) -> TokenStream {
    let Some(dir) = std::env::var_os("CARGO_MANIFEST_DIR") else {
        return TokenStream::new();
    };
    let path = std::path::Path::new(&dir).join("Cargo.toml");
    // Opened for writing so that a trace tells this open from the macros' reads.
    let file = std::fs::OpenOptions::new()
        .write(true)
        .open(&path)
        .expect("open the manifest");
    let modified = file.metadata().and_then(|m| m.modified()).expect("read its time");
    file.set_modified(modified + Duration::from_secs(2))
        .expect("set its time");
    TokenStream::new()
}
