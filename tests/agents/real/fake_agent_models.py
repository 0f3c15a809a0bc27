#!/usr/bin/env python3
"""A fake model server for the coding-agent CLIs, on 127.0.0.1, speaking the four APIs they use.

- Anthropic Messages (POST /v1/messages, streamed as SSE or not): Claude Code
- OpenAI Responses (POST /v1/responses, SSE): Codex
- Gemini API (POST /v1beta/models/<model>:streamGenerateContent, :generateContent, :countTokens)
- OpenAI chat completions (POST /v1/chat/completions, SSE or not): OpenCode, Copilot CLI, Qwen Code

Every answer is a short text and never a tool call, so a run ends after one turn.

    fake_agent_models.py PORT_FILE

binds a port the system picks, writes it to PORT_FILE once it listens, and serves until killed.
"""

import itertools
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

_counter = itertools.count(1)
_lock = threading.Lock()


def answer_text():
    with _lock:
        n = next(_counter)
    return n, f"Fake answer {n}: done, nothing to change."


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    # --- plumbing -----------------------------------------------------------------------------

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        try:
            return json.loads(raw or b"{}")
        except ValueError:
            return {}

    def send_json(self, value, status=200):
        data = json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def start_sse(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    def event(self, name, value):
        text = ""
        if name:
            text += f"event: {name}\n"
        text += f"data: {value if isinstance(value, str) else json.dumps(value)}\n\n"
        self.wfile.write(text.encode())
        self.wfile.flush()

    # --- routes -------------------------------------------------------------------------------

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.endswith("/models"):
            self.send_json({"object": "list", "data": [
                {"id": "fake-model", "object": "model", "created": 0, "owned_by": "fake"}]})
        else:
            self.send_json({})

    def do_HEAD(self):
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_POST(self):
        path = self.path.split("?")[0]
        request = self.body()
        if path.endswith("/messages/count_tokens"):
            self.send_json({"input_tokens": 10})
        elif path.endswith("/messages"):
            self.anthropic(request)
        elif path.endswith("/responses"):
            self.openai_responses(request)
        elif path.endswith("/chat/completions"):
            self.chat(request)
        elif ":countTokens" in path:
            self.send_json({"totalTokens": 10})
        elif ":streamGenerateContent" in path:
            self.gemini(stream=True)
        elif ":generateContent" in path:
            self.gemini(stream=False, request=request)
        elif path.endswith("/embeddings"):
            self.send_json({"object": "list", "data": [
                {"object": "embedding", "index": 0, "embedding": [0.0] * 8}]})
        else:
            self.send_json({})

    def anthropic(self, request):
        n, text = answer_text()
        model = request.get("model", "fake-model")
        usage = {"input_tokens": 10, "output_tokens": 8,
                 "cache_creation_input_tokens": 0, "cache_read_input_tokens": 0}
        message = {"id": f"msg_fake{n}", "type": "message", "role": "assistant", "model": model,
                   "content": [{"type": "text", "text": text}], "stop_reason": "end_turn",
                   "stop_sequence": None, "usage": usage}
        if not request.get("stream"):
            self.send_json(message)
            return
        self.start_sse()
        start = dict(message, content=[], stop_reason=None)
        self.event("message_start", {"type": "message_start", "message": start})
        self.event("content_block_start", {"type": "content_block_start", "index": 0,
                                           "content_block": {"type": "text", "text": ""}})
        self.event("content_block_delta", {"type": "content_block_delta", "index": 0,
                                           "delta": {"type": "text_delta", "text": text}})
        self.event("content_block_stop", {"type": "content_block_stop", "index": 0})
        self.event("message_delta", {"type": "message_delta",
                                     "delta": {"stop_reason": "end_turn", "stop_sequence": None},
                                     "usage": {"output_tokens": 8}})
        self.event("message_stop", {"type": "message_stop"})

    def openai_responses(self, request):
        n, text = answer_text()
        model = request.get("model", "fake-model")
        item_id = f"msg_fake{n}"
        item = {"id": item_id, "type": "message", "status": "completed", "role": "assistant",
                "content": [{"type": "output_text", "text": text, "annotations": []}]}
        usage = {"input_tokens": 10, "input_tokens_details": {"cached_tokens": 0},
                 "output_tokens": 8, "output_tokens_details": {"reasoning_tokens": 0},
                 "total_tokens": 18}
        response = {"id": f"resp_fake{n}", "object": "response", "created_at": int(time.time()),
                    "status": "in_progress", "model": model, "output": []}
        self.start_sse()
        self.event("response.created", {"type": "response.created", "response": response})
        self.event("response.output_item.added", {
            "type": "response.output_item.added", "output_index": 0,
            "item": dict(item, status="in_progress", content=[])})
        self.event("response.output_text.delta", {
            "type": "response.output_text.delta", "item_id": item_id, "output_index": 0,
            "content_index": 0, "delta": text})
        self.event("response.output_item.done", {"type": "response.output_item.done",
                                                 "output_index": 0, "item": item})
        self.event("response.completed", {"type": "response.completed", "response": dict(
            response, status="completed", output=[item], usage=usage)})

    def chat(self, request):
        n, text = answer_text()
        model = request.get("model", "fake-model")
        created = int(time.time())
        usage = {"prompt_tokens": 10, "completion_tokens": 8, "total_tokens": 18}
        if not request.get("stream"):
            self.send_json({"id": f"chatcmpl-fake{n}", "object": "chat.completion",
                            "created": created, "model": model, "usage": usage,
                            "choices": [{"index": 0, "finish_reason": "stop", "message": {
                                "role": "assistant", "content": text}}]})
            return
        self.start_sse()

        def chunk(delta, finish=None, with_usage=False):
            value = {"id": f"chatcmpl-fake{n}", "object": "chat.completion.chunk",
                     "created": created, "model": model,
                     "choices": [{"index": 0, "delta": delta, "finish_reason": finish}]}
            if with_usage:
                value["usage"] = usage
            self.event(None, value)

        chunk({"role": "assistant", "content": ""})
        chunk({"content": text})
        chunk({}, "stop", with_usage=True)
        self.event(None, "[DONE]")

    def gemini(self, stream, request=None):
        _, text = answer_text()
        config = (request or {}).get("generationConfig") or {}
        if config.get("responseMimeType") == "application/json":
            # The CLI's own questions (which model to route to, who speaks next) want JSON.
            text = json.dumps({"reasoning": "fake", "model_choice": "flash",
                               "complexity_reasoning": "fake", "complexity_score": 10,
                               "next_speaker": "user"})
        value = {"candidates": [{"content": {"role": "model", "parts": [{"text": text}]},
                                 "finishReason": "STOP", "index": 0}],
                 "usageMetadata": {"promptTokenCount": 10, "candidatesTokenCount": 8,
                                   "totalTokenCount": 18},
                 "modelVersion": "fake-model"}
        if not stream:
            self.send_json(value)
            return
        self.start_sse()
        self.event(None, value)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    with open(sys.argv[1] + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    import os
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
